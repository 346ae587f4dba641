// Reading the screen of an X display back, for the real-display test. Kept
// apart: the X headers' names (Time, KeyPress) clash with the platform's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The pixels (0x00RRGGBB, rows top to bottom) of Width × Height at (X, Y) of
// the display's root window; false when the display or the image cannot be had.
bool ReadScreen(const std::string& Display, int X, int Y, int Width, int Height, std::vector<std::uint32_t>& Pixels);
// Writes such pixels to a PNG file; false when it cannot.
bool WriteScreenPng(const std::string& Path, int Width, int Height, const std::vector<std::uint32_t>& Pixels);
