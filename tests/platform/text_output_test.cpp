// Standard output takes code page 437 text and turns it into UTF-8, and takes text already
// in UTF-8 as it is; an output for the tests keeps code page 437 either way.
#include "platform/text_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace dk {
namespace {

TEST(StdStream, WritesCodePage437AsUtf8AndUtf8AsItIs) {
  testing::TempDir dir;
  const int fd = ::open(dir.Host("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  StdStream out(fd);
  out.Write("M\x81ller \xC4\xB3;");
  out.WriteUtf8("M\xC3\xBCller \xE2\x94\x80\xE2\x94\x82;");
  ::close(fd);
  EXPECT_FALSE(out.WriteFailed());
  EXPECT_EQ(dir.Read("out"),
            "M\xC3\xBCller \xE2\x94\x80\xE2\x94\x82;M\xC3\xBCller \xE2\x94\x80\xE2\x94\x82;");
}

TEST(StringOutput, KeepsUtf8TextInCodePage437) {
  StringOutput out;
  out.Write("J\x94rg;");
  out.WriteUtf8("J\xC3\xB6rg \xE2\x94\x80\xE2\x94\x82\xC3\x87;");
  EXPECT_EQ(out.text(), "J\x94rg;J\x94rg \xC4\xB3\x80;");
}

}  // namespace
}  // namespace dk
