// Small helpers of the archive tests: files in a private scratch folder.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include "port.h"

namespace archtest {

inline std::vector<uint8> ReadFile(const std::string &path) {
    std::vector<uint8> v;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return v;
    uint8 buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
    fclose(f);
    return v;
}

inline bool WriteFile(const std::string &path, const std::vector<uint8> &data) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

} // namespace archtest
