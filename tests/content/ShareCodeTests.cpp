// Share codes: a level's text survives the trip through its code exactly,
// codes stay short and address-safe, and a code that is no level's says in
// one line why and gives nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/ShareCode.h"
#include "platform/core/Assets.h"

namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The example level of the README, on one line as a code packs it.
std::string ExampleText() {
  const std::string text = ReadAll(AssetPath("../docs/example-level.json"));
  EXPECT_FALSE(text.empty());
  std::string compact;
  bool inString = false;
  for (char c : text) {
    if (c == '"') inString = !inString;
    if (inString || (c != ' ' && c != '\n')) compact += c;
  }
  return compact;
}

std::string Decode(const std::string& code, std::string& error) {
  error.clear();
  std::optional<std::string> text = content::LevelTextOfShareCode(code, error);
  return text ? *text : "<none>";
}
}  // namespace

TEST(ShareCode, ALevelComesBackExactlyFromItsShortAddressSafeCode) {
  const std::string text = ExampleText();
  const std::string code = content::ShareCodeOf(text);
  ASSERT_EQ(code.rfind("CT1-", 0), 0u) << code;
  for (char c : code.substr(4)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
  // The level format's own words pack well: well under half the text.
  EXPECT_LT(code.size(), text.size() / 2) << text.size() << " characters of level make " << code.size();
  std::string error;
  EXPECT_EQ(Decode(code, error), text);
  EXPECT_EQ(error, "");
  // Pasted wrapped or with the page's address around it, it reads the same.
  std::string wrapped;
  for (size_t i = 0; i < code.size(); i += 40) wrapped += code.substr(i, 40) + "\n  ";
  EXPECT_EQ(Decode(wrapped, error), text);
  EXPECT_EQ(Decode("https://example.org/cranetruck/#level=" + code, error), text);
  // Texts of every size, empty to large, come back too.
  for (size_t n : {0u, 1u, 100u, 70000u}) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    EXPECT_EQ(Decode(content::ShareCodeOf(t), error), t) << n;
  }
}

TEST(ShareCode, ACodeThatIsNoLevelsSaysWhyInOneLineAndGivesNothing) {
  const std::string good = content::ShareCodeOf(ExampleText());
  std::string flipped = good;
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  std::string lastFlipped = good;
  lastFlipped.back() = lastFlipped.back() == 'A' ? 'B' : 'A';
  const struct {
    std::string code;
    const char* says;
  } cases[] = {
      {"", "is empty"},
      {"   \n", "is empty"},
      {"hello there", "is not a Crane Truck level code"},
      {"{\"format\": 1}", "is not a Crane Truck level code"},
      {"CT2-" + good.substr(4), "is a CT2 code, from a later version of the game; this one reads CT1 codes"},
      {"CT1-abc$def", "holds '$'"},
      {"CT1-", "is cut short"},
      {"CT1-A", "is cut short"},
      {good.substr(0, good.size() / 2), "cut short"},
      {good.substr(0, good.size() / 2 + 1), "cut short"},
      {good.substr(0, good.size() - 3), "cut short"},
      {good.substr(0, good.size() - 4), "damaged"},
      {flipped, "is damaged"},
      {lastFlipped, "is damaged; its check does not match"},
      {good + "AAAA", "does not unpack"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Decode(c.code, error), "<none>") << c.code;
    EXPECT_EQ(error.rfind("Level code: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.code << " -> " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(ShareCode, ACodeThatUnpacksToMoreThanAnyLevelIsRefused) {
  // A megabyte and a half of spaces packs into a couple of kilobytes.
  const std::string code = content::ShareCodeOf(std::string(3 << 19, ' '));
  EXPECT_LT(code.size(), 8000u);
  std::string error;
  EXPECT_EQ(Decode(code, error), "<none>");
  EXPECT_NE(error.find("more than a megabyte"), std::string::npos) << error;
}
