/*
 * Checks that LoadLibraryA takes a library only by plain file name and only from the executable's
 * folder, and that GetProcAddress finds its entries. The first tests call both in this process.
 * The planted cases start a probe program in a child, with its own working folder and search path,
 * and compare its exit status with the expected number.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dynload.h"

namespace {

using probe_entry = int (*)();

// Gives -1 when the entry is not found, which cannot be mistaken for the expected 42.
int call_probe(void* library) {
    auto entry = reinterpret_cast<probe_entry>(GetProcAddress(library, "probe_answer"));
    return entry ? entry() : -1;
}

TEST(dynamic_loading, loads_a_library_beside_the_executable) {
    void* library = LoadLibraryA("dynload_probe.so");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(call_probe(library), 42);
    EXPECT_EQ(GetProcAddress(library, "no_such_entry"), nullptr);
    EXPECT_EQ(GetProcAddress(library, nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "probe_answer"), nullptr);
}

TEST(dynamic_loading, refuses_anything_but_a_plain_file_name) {
    const std::string planted_stray = std::string(DYNLOAD_PLANTED_FOLDER) + "/dynload_stray.so";
    // Some of these name real libraries by a path, and libc.so.6 is one the ordinary search would
    // find.
    for (const char* name : {"", ".", "..", "./dynload_probe.so", "planted/dynload_stray.so",
                             "../platform/dynload_probe.so", planted_stray.c_str(), "missing.so", "libc.so.6"})
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

// Runs the search probe in the planted folder with the given search path.
int run_search_probe(const char* mode, const char* name, const char* search_path) {
    // The dynamic linker reads LD_LIBRARY_PATH when a program starts, so the setting needs a new
    // one. The child also keeps the folder change out of this process.
    pid_t child = fork();
    if (child == 0) {
        // 102 and 103 mark a failed setup, apart from the probe's own results. _exit skips the
        // exit handlers and buffered output copied from the parent.
        if (chdir(DYNLOAD_PLANTED_FOLDER) != 0) _exit(102);
        std::string path_setting = std::string("LD_LIBRARY_PATH=") + search_path;
        char* environment[] = {path_setting.data(), nullptr};
        char* arguments[] = {const_cast<char*>(DYNLOAD_SEARCH_PROBE), const_cast<char*>(mode),
                             const_cast<char*>(name), nullptr};
        // Returns only on failure. The probe gets this one variable as its whole environment.
        execve(DYNLOAD_SEARCH_PROBE, arguments, environment);
        _exit(103);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct planted_case {
    const char* label;
    const char* name;
    const char* search_path;
    // Expected exit statuses of the probe in its "search" and "beside" modes.
    int by_search;
    int beside;
};

class planted_library : public ::testing::TestWithParam<planted_case> {};

// The ordinary search finds each planted library, which shows the plant is in reach;
// LoadLibraryA takes only what lies beside the executable.
TEST_P(planted_library, is_never_loaded_instead) {
    const planted_case& c = GetParam();
    EXPECT_EQ(run_search_probe("search", c.name, c.search_path), c.by_search);
    EXPECT_EQ(run_search_probe("beside", c.name, c.search_path), c.beside);
}

// The planted copy of dynload_probe.so answers 7 and the one beside the executable 42, so the
// number tells which was loaded. The stray answers 9 by search and must give 0 in beside mode.
INSTANTIATE_TEST_SUITE_P(dynamic_loading, planted_library,
                         ::testing::Values(planted_case{"same_name_on_search_path", "dynload_probe.so", DYNLOAD_PLANTED_FOLDER, 7, 42},
                                           planted_case{"same_name_in_working_folder", "dynload_probe.so", ".", 7, 42},
                                           planted_case{"other_name_on_search_path", "dynload_stray.so", DYNLOAD_PLANTED_FOLDER, 9, 0},
                                           planted_case{"other_name_in_working_folder", "dynload_stray.so", ".", 9, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
