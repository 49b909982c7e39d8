// assetgen: paints and synthesises the game's embedded pictures and sounds from a fixed seed.
// Usage: assetgen <assets folder> <contact sheet file>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "tools/assetgen/asset_check.h"
#include "tools/assetgen/asset_list.h"
#include "tools/assetgen/contact_sheet.h"
#include "tools/assetgen/png_file.h"

namespace {
// Everything make_assets builds follows from this number, so changing it changes the generated
// set.
constexpr std::uint64_t asset_seed = 1234;

// Replaces an existing file but creates no folders, so a missing one ends in the exception. Binary
// mode keeps Windows from expanding newline bytes.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
}

int main(int argc, char** argv)
{
    // Exit status 2 means wrong arguments, 1 a failure while making, checking or writing, and 0
    // success.
    if (argc != 3) {
        std::cerr << "usage: assetgen <assets folder> <contact sheet file>\n";
        return 2;
    }
    try {
        const std::string folder = argv[1];
        const std::vector<made_asset> assets = make_assets(asset_seed);
        for (const made_asset& a : assets) {
            // An empty string means the asset passed. Files are checked and written one by one, so
            // those before a failing asset are already on disk.
            const std::string problem = check_asset(a);
            if (!problem.empty())
                throw std::runtime_error(a.name + ": " + problem);
            write_file(folder + "/" + a.name, a.bytes);
        }
        write_file(argv[2], encode_png(make_contact_sheet(assets)));
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
