/* A tiny library that the dynamic-library tests load by file name: one
   exported routine, and one that stays hidden so a lookup of it fails. */
__attribute__((visibility("default"))) int kvSampleAdd(int a, int b) { return a + b; }
int kvSampleHidden(void) { return 42; }
