// Without ETNA.dll every entry keeps its stand-in, and the first call ends the program.
#include <gtest/gtest.h>
#include "online/list_client.h"
#include "online/request_library.h"

namespace {

using ::testing::ExitedWithCode;

TEST(without_request_library, loading_fails_and_the_first_call_ends_the_program) {
    EXPECT_EQ(load_request_library(), 0);
    EXPECT_EXIT(set_server(list_server_url()), ExitedWithCode(255), "Attempt to call uninitialized function pointer");
    EXPECT_EXIT(ping_server(0), ExitedWithCode(255), "Attempt to call uninitialized function pointer");
    EXPECT_EXIT(poll_server_replies(), ExitedWithCode(255), "Attempt to call uninitialized function pointer");
}

}  // namespace
