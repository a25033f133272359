/*
 * Checks the two steps that carry a message from argv to the box: BuildCommandLine joins the
 * arguments into one raw line, and SkipProgramName finds where the text begins in it. Each table
 * row goes through both, so the quoting of the name is tested by whether the skip ends in the
 * right place.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"
#include "skip_program_name.h"

namespace {

struct LineCase {
    const char *name;
    std::vector<const char *> argv;
    const char *line; // the rebuilt raw command line
    const char *tail; // what the box shows
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

// Tells SkipProgramName that no byte starts a double-byte character, so the high bytes of UTF-8
// text are not paired up.
int NoLeadBytes(unsigned char)
{
    return 0;
}

std::string Build(const std::vector<const char *> &argv)
{
    // The call without a buffer only measures. Its result leaves out the terminator, hence the
    // extra byte, and the # filling makes a missing terminator show.
    const std::size_t length = BuildCommandLine(int(argv.size()), argv.data(), nullptr, 0);
    std::string line(length + 1, '#');
    EXPECT_EQ(BuildCommandLine(int(argv.size()), argv.data(), &line[0], line.size()), length);
    EXPECT_EQ(line[length], '\0');
    line.resize(length);
    return line;
}

class RebuiltLine : public testing::TestWithParam<LineCase> {};

TEST_P(RebuiltLine, JoinsTheArgumentsAndKeepsTheNameOutOfTheText)
{
    const LineCase &c = GetParam();
    const std::string line = Build(c.argv);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(std::string(SkipProgramName(line.c_str(), NoLeadBytes)), c.tail);
}

// Quotes inside a quoted name are dropped because one would end the name early. Empty arguments
// still add their separator: askyn, "", x, "" gives two blanks before x and one after, and the
// skip removes only the leading ones.
const LineCase lineCases[] = {
    {"name alone", {"askyn"}, "askyn", ""},
    {"words joined by single blanks", {"askyn", "Delete", "all?"}, "askyn Delete all?", "Delete all?"},
    {"one argument keeps its inner blanks", {"askyn", "Delete   all?"}, "askyn Delete   all?", "Delete   all?"},
    {"quotes and backslashes stay as given", {"askyn", "say \"hi\" \\"}, "askyn say \"hi\" \\", "say \"hi\" \\"},
    {"name with a blank is quoted", {"/opt/my tools/askyn", "Go?"}, "\"/opt/my tools/askyn\" Go?", "Go?"},
    {"name with a tab is quoted", {"a\tb", "Go?"}, "\"a\tb\" Go?", "Go?"},
    {"name with another control byte is quoted", {"ask\x01yn", "Go?"}, "\"ask\x01yn\" Go?", "Go?"},
    {"name that starts with a quote", {"\"askyn", "Go?"}, "\"askyn\" Go?", "Go?"},
    {"quote inside a quoted name is left out", {"my \"tool\"", "Go?"}, "\"my tool\" Go?", "Go?"},
    {"quote inside an unquoted name stays", {"ask\"yn", "Go?"}, "ask\"yn Go?", "Go?"},
    {"empty name", {"", "Go?"}, " Go?", "Go?"},
    {"empty arguments keep their blanks", {"askyn", "", "x", ""}, "askyn  x ", "x "},
    {"UTF-8 bytes unchanged", {"askyn", "\xD0\x94\xD0\xB0?"}, "askyn \xD0\x94\xD0\xB0?", "\xD0\x94\xD0\xB0?"},
    {"leading blanks of the text are skipped", {"askyn", "  hi"}, "askyn   hi", "hi"},
    {"no argv at all", {}, "", ""},
};
INSTANTIATE_TEST_SUITE_P(Argv, RebuiltLine, testing::ValuesIn(lineCases));

TEST(RebuiltLineBuffer, ShortBufferIsCutAndTerminated)
{
    const std::vector<const char *> argv = {"askyn", "Delete", "all?"};
    // The full length comes back even when the text is cut: 5 + 1 + 6 + 1 + 4 = 17. Eight bytes
    // hold seven characters and the terminator.
    char small[8];
    EXPECT_EQ(BuildCommandLine(int(argv.size()), argv.data(), small, sizeof small), 17u);
    EXPECT_STREQ(small, "askyn D");
}

TEST(RebuiltLineBuffer, LongArgumentIsKeptWhole)
{
    const std::string big(100 * 1024, 'x');
    const std::string line = Build({"askyn", big.c_str()});
    EXPECT_EQ(line, "askyn " + big);
}

} // namespace
