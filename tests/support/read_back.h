// Reading back what a test made: a file's bytes, and what a command (one of
// the standard tools) prints.
#pragma once
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port.h"

inline std::vector<uint8> ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The command's output and error text; a non-zero exit adds a line saying so.
inline std::string CommandOutput(const std::string &command)
{
    std::string text;
    if (FILE *p = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p))
            text += buffer;
        if (pclose(p) != 0)
            text += "(exit status not 0)";
    }
    return text;
}
