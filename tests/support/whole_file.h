// Whole files read into a string and written from one: for the tests and
// the fuzz targets alike (no test framework needed).
#pragma once

#include <filesystem>
#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Replaces the file with text, byte for byte.
void WriteWholeFile(const std::filesystem::path& path, const std::string& text);
