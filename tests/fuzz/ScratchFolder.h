// A private folder for the files of one fuzz process, removed when the process ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

class TScratchFolder {
public:
    explicit TScratchFolder(std::string_view purpose) {
        std::random_device seed;
        Path = std::filesystem::temp_directory_path() /
               ("quillet-fuzz-" + std::string(purpose) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(Path);
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Folder() const { return Path; }

    // Writes the bytes as the whole file `name` in the folder and returns its path.
    std::string WriteFile(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path file = Path / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

private:
    std::filesystem::path Path;
};
