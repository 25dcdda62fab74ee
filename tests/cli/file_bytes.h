// Files as bytes for the command-line tests: read, write, list a folder.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace normvals {

// The file's bytes; "<missing>" when it cannot be opened.
inline std::string ReadBytes(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    if (!f)
        return "<missing>";
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& Path, const std::string& Bytes) {
    std::ofstream f(Path, std::ios::binary | std::ios::trunc);
    f << Bytes;
    ASSERT_TRUE(f.good()) << Path;
}

// Every name in a folder, hidden ones too, sorted.
inline std::vector<std::string> Entries(const std::string& Dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(Dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace normvals
