// SPDX-License-Identifier: MIT
// libpq is opened when a sync server is first used. Each case runs in a
// process of its own (the library is opened once a process), so a case can
// stand for a computer without it.
#include "platform/sim/InMemoryLog.h"
#include "sync/PostgresClientLibrary.h"
#include "sync/PostgresRecordServer.h"

#include "LoopScheduler.h"
#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace lorvo {
namespace {

using namespace std::chrono_literals;

bool libpqIsLoaded() {
    void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

std::size_t functionsFound() {
    std::size_t count = 0;
#define LORVO_COUNT(name) count += libpq::name != nullptr;
    LORVO_LIBPQ_FUNCTIONS(LORVO_COUNT)
#undef LORVO_COUNT
    return count;
}

// Ends a death test's process, saying why when it fails.
[[noreturn]] void end(const char* failure = nullptr) {
    if (failure) std::fputs(failure, stderr);
    std::fflush(stderr);
    std::_Exit(failure ? 1 : 0);
}

constexpr std::size_t functionCount = [] {
    std::size_t count = 0;
#define LORVO_COUNT(name) ++count;
    LORVO_LIBPQ_FUNCTIONS(LORVO_COUNT)
#undef LORVO_COUNT
    return count;
}();

TEST(PostgresClientLibraryTest, TheSystemsLibraryIsLoadedOnlyWhenASyncServerIsFirstUsed) {
    EXPECT_FALSE(libpqIsLoaded());
    EXPECT_EQ(functionsFound(), 0u);
    // Reading a setting is the first use.
    const auto parameters = SyncServerSetting::connectionParameters("host=db.example.org dbname=lorvo", 10);
    ASSERT_TRUE(parameters.has_value()) << parameters.error();
    EXPECT_TRUE(libpqIsLoaded());
    EXPECT_EQ(functionsFound(), functionCount);
    EXPECT_TRUE(libpq::open());
}

// Without the library, or with a library that lacks a function, nothing of it
// is used: every call of the server fails with the same sync error.
TEST(PostgresClientLibraryTest, WithoutTheLibraryEveryCallFailsWithASyncErrorThatSaysSo) {
    for (const char* soname : {"libpq-not-installed.so.5", "libc.so.6"}) {
        SCOPED_TRACE(soname);
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        EXPECT_EXIT(
            {
                if (libpq::openLibrary(soname) || libpq::open() || functionsFound() != 0) end("the library was opened");
                const auto parameters = SyncServerSetting::connectionParameters("host=db.example.org", 10);
                if (parameters || parameters.error() != libpq::missingText)
                    end("the setting was read without the library");

                testing::LoopScheduler loop;
                auto log = std::make_shared<InMemoryLog>();
                PostgresRecordServerOptions options;
                options.setting = "host=/tmp/lorvo-nothing-here dbname=lorvo";
                options.space = "test.library";
                auto server = PostgresRecordServer::make(loop, log, std::move(options));
                auto account = testing::launch(loop, server->account());
                auto zones = testing::launch(loop, server->zones());
                if (!loop.runUntil([&] { return account->done && zones->done; }, 10s)) end("the calls did not end");
                for (const std::string& text : {account->errorText(), zones->errorText()}) {
                    if (text != libpq::missingText) end(text.c_str());
                }
                try {
                    std::rethrow_exception(zones->error);
                } catch (const RecordServerError& error) {
                    if (error.code() != RecordErrorCode::internalError) end("not an internal error");
                } catch (...) {
                    end("not a record server error");
                }
                bool logged = false;
                for (const LogEntry& entry : log->all()) {
                    logged = logged || entry.message == "Could not open the PostgreSQL client library.";
                }
                if (!logged) end("nothing logged");
                server->stop();
                loop.runFor(20ms);
                end();
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace lorvo
