// The console's title on Windows, read and set through the tests' stand-in for the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_code_page-win32.h"
#include "console_title.h"
#include "program_identity.h"

// The title the console had goes back at the object's end, and before a stop ends the
// process at once; a console that gave no title (none, or no console at all) gets none back.
TEST(console_title_win32, the_title_the_console_had_goes_back_on_the_way_out) {
  const std::wstring ours = text_for_console(program_description);
  for (const std::wstring& before : {std::wstring(L"Command Prompt"), std::wstring()}) {
    SCOPED_TRACE(before.empty() ? "no title before" : "a title before");
    std::vector<std::wstring> titles;
    {
      const program_title_in_the_console title(
          {[&] { return before; }, [&](const std::wstring& each) { titles.push_back(each); }});
      ASSERT_EQ(titles, std::vector<std::wstring>{ours});
      title.give_back();
      if (before.empty()) {
        EXPECT_EQ(titles, std::vector<std::wstring>{ours});
      } else {
        EXPECT_EQ(titles, (std::vector<std::wstring>{ours, before}));
      }
      titles.clear();
    }
    if (before.empty()) {
      EXPECT_TRUE(titles.empty());
    } else {
      EXPECT_EQ(titles, std::vector<std::wstring>{before});
    }
  }
}
