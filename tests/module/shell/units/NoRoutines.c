/* A library that exports none of the host's routines: the test puts it where
   the host's by-name libraries would be found. */
int kvNoRoutinesMarker(void) { return 0; }
