// Whole files for tests: read into a string, written from one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Replaces the file with text, byte for byte.
void WriteWholeFile(const std::filesystem::path& path, const std::string& text);
// The names of what the folder holds, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);
