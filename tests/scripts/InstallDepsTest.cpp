#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// apt-get as a user's machine answers it: in the user's language unless told
// otherwise, with its lists locked for the first update, and an install that
// reports progress and then waits until the test lets it finish.
constexpr const char* kFakeAptGet = R"sh(#!/bin/bash
log="$FAKE_DIR/calls"
echo "$* frontend=${DEBIAN_FRONTEND:-unset}" >>"$log"
case " $* " in
  *" update "*)
    if [ "$(grep -c ' update ' "$log")" -eq 1 ]; then
      if [ "${LC_ALL:-}" = C ]; then
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (packagekitd)" >&2
      else
        echo "E: Sperre /var/lib/apt/lists/lock konnte nicht erlangt werden. Sie wird von Prozess 4242 (packagekitd) gehalten." >&2
      fi
      exit 100
    fi ;;
  *" install "*)
    echo "Setting up fake-package (1.0) ..."
    for _ in $(seq 1200); do [ -e "$FAKE_DIR/go" ] && exit 0; sleep 0.05; done
    exit 1 ;;
esac
)sh";

// sudo as its default policy runs a command: with the caller's environment reset.
constexpr const char* kFakeSudo = R"sh(#!/bin/bash
exec env -i PATH="$PATH" FAKE_DIR="$FAKE_DIR" "$@"
)sh";

class InstallDepsTest : public ::testing::Test {
protected:
    InstallDepsTest() : folder("install-deps")
    {
        fs::create_directory(bin());
        write_command("apt-get", kFakeAptGet);
        write_command("sudo", kFakeSudo);
        // Nothing is installed yet.
        write_command("dpkg-query", "#!/bin/sh\nexit 1\n");
    }

    fs::path bin() const { return folder.path() / "bin"; }

    void write_command(const std::string& name, const std::string& text) const
    {
        const fs::path path = bin() / name;
        std::ofstream(path) << text;
        fs::permissions(path, fs::perms::owner_all);
    }

    void run_as_user() const { write_command("id", "#!/bin/sh\necho 1000\n"); }

    // Starts install-deps as a German-speaking user would; its output is read from `out`.
    FILE* start() const
    {
        const std::string command = "cd '" + folder.path().string() + "' && env -u LC_ALL LANG=de_DE.UTF-8 FAKE_DIR='" +
                                    folder.path().string() + "' PATH='" + bin().string() +
                                    ":/usr/bin:/bin' '" SCRIPTS_DIR "/install-deps' 2>&1";
        return popen(command.c_str(), "r");
    }

    // Reads install-deps' output until a line holds `wanted` or the output ends.
    static bool read_until(FILE* out, const std::string& wanted, std::string& seen)
    {
        char line[512];
        pollfd ready{fileno(out), POLLIN, 0};
        // Generous: only a guard against a test that would hang.
        while (poll(&ready, 1, 120'000) > 0 && std::fgets(line, sizeof line, out)) {
            seen += line;
            if (std::string(line).find(wanted) != std::string::npos) return true;
        }
        return false;
    }

    int finish(FILE* out, std::string& seen) const
    {
        std::ofstream(folder.path() / "go");
        read_until(out, "\x01", seen);
        const int status = pclose(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string calls() const
    {
        std::ifstream in(folder.path() / "calls");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Testing::TemporaryFolder folder;
};

TEST_F(InstallDepsTest, WaitsForALockedPackageListInAnyLanguageAndShowsWhyWhileItWaits)
{
    std::string seen;
    FILE* out = start();
    ASSERT_TRUE(out);
    EXPECT_TRUE(read_until(out, "Waiting for another program to release the package manager's lock", seen)) << seen;
    EXPECT_NE(seen.find("packagekitd"), std::string::npos) << seen;
    EXPECT_EQ(finish(out, seen), 0) << seen;
    const std::string made = calls();
    EXPECT_NE(made.find("update"), made.rfind("update")) << "update is tried again: " << made;
    EXPECT_NE(made.find("install"), std::string::npos) << made;
}

TEST_F(InstallDepsTest, ShowsAptsProgressBeforeAptIsDone)
{
    std::string seen;
    FILE* out = start();
    ASSERT_TRUE(out);
    // apt-get install is still waiting for the go file here.
    EXPECT_TRUE(read_until(out, "Setting up fake-package", seen)) << seen;
    EXPECT_EQ(finish(out, seen), 0) << seen;
}

TEST_F(InstallDepsTest, AptRunsNoninteractiveThroughSudo)
{
    run_as_user();
    std::string seen;
    FILE* out = start();
    ASSERT_TRUE(out);
    EXPECT_EQ(finish(out, seen), 0) << seen;
    const std::string made = calls();
    EXPECT_NE(made.find("install"), std::string::npos) << made;
    EXPECT_EQ(made.find("frontend=unset"), std::string::npos) << made;
}

}
