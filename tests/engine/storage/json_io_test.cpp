/*
 * Checks JSON reading and writing with a nested record whose members cover numbers, enums,
 * optionals, lists and dictionaries. The readValue and toJson overloads sit in the record's own
 * namespace, where argument-dependent lookup finds them. The read table sends each text through a
 * real file and load, starting from the same record, so it also shows which members a read leaves
 * alone. The write tests compare exact text, then read it back and write it again.
 */
#include <map>

#include <gtest/gtest.h>

#include "engine/storage/storage.h"

namespace fixture {

// The values run 0, 1, 2 in this order, and the table below relies on them: the number 2 reads as
// Archer.
enum class Kind { None, Soldier, Archer };

// Keeps keys in insertion order, like the game's dictionaries.
template <class K, class V> struct InsertionDict {
  std::vector<std::pair<K, V>> entries;
  // A known key gets the new value but keeps its place; a new key goes to the end. The search is
  // linear.
  void set(const K& k, V v) {
    for (auto& e : entries)
      if (e.first == k) return void(e.second = std::move(v));
    entries.emplace_back(k, std::move(v));
  }
  void clear() { entries.clear(); }
  auto begin() { return entries.begin(); }
  auto end() { return entries.end(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }
  // Entries are compared in order, so the same pairs in another order are not equal. The round
  // trip therefore checks the order too.
  bool operator==(const InsertionDict&) const = default;
};

}  // namespace fixture

// The names follow the order of the enumerators, so a new enumerator needs its name at the same
// position.
ENG_ENUM_NAMES(fixture::Kind, "None", "Soldier", "Archer")

namespace fixture {

struct Inner {
  int level = 1;
  // No list is written as null, which differs from an empty list.
  std::optional<std::vector<int>> list;
  bool operator==(const Inner&) const = default;
};

// Several defaults are not zero, so a member that a read left alone can be told from one that was
// reset.
struct Record {
  int count = 5;
  bool flag = false;
  float ratio = 0.1f;
  std::optional<std::string> name;
  Kind kind = Kind::Soldier;
  std::vector<Kind> squad{Kind::Soldier};
  std::optional<InsertionDict<Kind, int>> levels;
  std::map<std::string, int> balances;
  std::optional<Inner> inner = Inner{};
  bool operator==(const Record&) const = default;
};

// A key that is absent leaves its member unchanged, so the values the caller put in v act as the
// defaults.
void readValue(const eng::JsonCursor& c, Inner& v) {
  eng::readMember(c, "level", v.level);
  eng::readMember(c, "list", v.list);
}

// The order of the writeMember calls is the order of the keys in the text, and the golden text
// depends on it.
eng::Json toJson(const Inner& v) {
  eng::Json j = eng::Json::object();
  eng::writeMember(j, "level", v.level);
  eng::writeMember(j, "list", v.list);
  return j;
}

// The keys must match those in toJson below. Unknown keys are ignored and absent ones keep the old
// value, so a misspelt key would lose data without an error.
void readValue(const eng::JsonCursor& c, Record& v) {
  eng::readMember(c, "count", v.count);
  eng::readMember(c, "flag", v.flag);
  eng::readMember(c, "ratio", v.ratio);
  eng::readMember(c, "name", v.name);
  eng::readMember(c, "kind", v.kind);
  eng::readMember(c, "squad", v.squad);
  eng::readMember(c, "levels", v.levels);
  eng::readMember(c, "balances", v.balances);
  eng::readMember(c, "inner", v.inner);
}

eng::Json toJson(const Record& v) {
  eng::Json j = eng::Json::object();
  eng::writeMember(j, "count", v.count);
  eng::writeMember(j, "flag", v.flag);
  eng::writeMember(j, "ratio", v.ratio);
  eng::writeMember(j, "name", v.name);
  eng::writeMember(j, "kind", v.kind);
  eng::writeMember(j, "squad", v.squad);
  eng::writeMember(j, "levels", v.levels);
  eng::writeMember(j, "balances", v.balances);
  eng::writeMember(j, "inner", v.inner);
  return j;
}

}  // namespace fixture

namespace {

using fixture::Kind;
using fixture::Record;
using Result = eng::JsonReadResult::Kind;

// For example, nested(3) is "[[[]]]", three levels deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The record each load starts from: defaults plus a name and two balances.
Record start() {
  Record r;
  r.name = "before";
  // With two entries, the row that supplies only "Hard" can show that the dictionary is replaced
  // and not merged.
  r.balances = {{"Soft", 1}, {"Hard", 2}};
  return r;
}

// Missing comes from the file read; the other four mirror the kinds of result that readJson gives.
enum class Outcome { Missing, Empty, Null, Value, Error };

// Reads a save file the way a loader does: the file, then its JSON.
Outcome load(const std::string& path, Record& r, std::string& error) {
  const auto file = eng::files::readText(path);
  // This must come before the ok() test, because a missing file is not ok either and would be
  // reported as an Error.
  if (file.status.code == eng::files::Status::Code::NotFound) return Outcome::Missing;
  // The comma expression stores the message first and then yields the outcome.
  if (!file.ok()) return error = file.status.error, Outcome::Error;
  const auto result = eng::readJson(file.text, r);
  error = result.error;
  // With no default label, the compiler can warn when a new kind is not handled. Error leaves the
  // switch for the return below.
  switch (result.kind) {
    case Result::Empty: return Outcome::Empty;
    case Result::Null: return Outcome::Null;
    case Result::Value: return Outcome::Value;
    case Result::Error: break;
  }
  return Outcome::Error;
}

TEST(JsonRead, LoadInputTable) {
  struct Row {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file at all
    Outcome kind;
    const char* error;                       // part of the error text
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*expect)(const Record&) = nullptr; // what the record holds afterwards
  };
  // Columns count from 1: the truncated text has 12 characters, so its error is at column 13, just
  // past the end. Objects count as levels too: two objects around nested(63) make 65 levels and
  // are refused, while one object around it makes 64 and is accepted.
  const Row rows[] = {
      {"missing", std::nullopt, Outcome::Missing, ""},
      {"empty", "", Outcome::Empty, ""},
      {"whitespace", " \r\n\t", Outcome::Empty, ""},
      {"bom only", "\xEF\xBB\xBF", Outcome::Empty, ""},
      {"null", "null", Outcome::Null, ""},
      {"empty object", "{}", Outcome::Value, "", [](const Record& r) { EXPECT_EQ(r, start()); }},
      {"garbage", "garbage", Outcome::Error, "line 1, column 1 (byte 0)"},
      {"truncated", "{\"count\": 3,", Outcome::Error, "line 1, column 13"},
      {"root array", "[1]", Outcome::Error, "/: expected an object, found an array"},
      {"string for int", R"({"count": "7"})", Outcome::Error, "/count: expected an integer, found a string"},
      {"real for int", R"({"count": 7.5})", Outcome::Error, "/count: expected an integer, found a real number"},
      {"null for int", R"({"count": null})", Outcome::Error, "/count: expected an integer, found null"},
      {"number for bool", R"({"flag": 1})", Outcome::Error, "/flag: expected a boolean"},
      {"beyond int32", R"({"count": 4294967296})", Outcome::Error, "/count: 4294967296 is outside the 32-bit integer range"},
      {"below int32", R"({"inner": {"level": -2147483649}})", Outcome::Error, "/inner/level: -2147483649 is outside"},
      {"int32 edges", R"({"count": -2147483648, "inner": {"level": 2147483647}})", Outcome::Value, "",
       [](const Record& r) {
         // Both ends of the 32-bit range are valid; the two rows before this one go beyond it.
         EXPECT_EQ(r.count, INT32_MIN);
         EXPECT_EQ(r.inner->level, INT32_MAX);
       }},
      {"deep path", R"({"inner": {"list": [1, "x"]}})", Outcome::Error, "/inner/list/1: expected an integer"},
      {"unknown keys", R"({"count": 7, "extra": [1, {"a": 2}], "Count": 9})", Outcome::Value, "",
       [](const Record& r) {
         // Keys are case-sensitive, so "Count" is just another unknown key and its 9 does not
         // replace the 7.
         EXPECT_EQ(r.count, 7);
         EXPECT_EQ(r.flag, false);
       }},
      {"enum by name", R"({"kind": "Archer", "squad": ["Archer", "None"]})", Outcome::Value, "",
       [](const Record& r) {
         EXPECT_EQ(r.kind, Kind::Archer);
         // The default squad of one Soldier is replaced, not extended.
         EXPECT_EQ(r.squad, (std::vector<Kind>{Kind::Archer, Kind::None}));
       }},
      {"enum by number", R"({"kind": 2, "squad": [0, 1]})", Outcome::Value, "",
       [](const Record& r) {
         EXPECT_EQ(r.kind, Kind::Archer);
         EXPECT_EQ(r.squad, (std::vector<Kind>{Kind::None, Kind::Soldier}));
       }},
      {"enum name wrong case", R"({"kind": "archer"})", Outcome::Error, "/kind: \"archer\" names no value"},
      {"enum number out of range", R"({"squad": [1, 42]})", Outcome::Error, "/squad/1: 42 is outside the enumeration"},
      {"enum negative", R"({"kind": -1})", Outcome::Error, "/kind: -1 is outside"},
      {"enum keys by name and number", R"({"levels": {"Archer": 3, "1": 2}})", Outcome::Value, "",
       [](const Record& r) {
         // A failed ASSERT leaves the lambda at once, so the empty optional or a missing entry is
         // not accessed below.
         ASSERT_TRUE(r.levels);
         ASSERT_EQ(r.levels->entries.size(), 2u);
         EXPECT_EQ(r.levels->entries[0], (std::pair{Kind::Archer, 3}));
         // A key made of digits is taken as the enum's number, so "1" is Soldier. It stays second,
         // as in the text.
         EXPECT_EQ(r.levels->entries[1], (std::pair{Kind::Soldier, 2}));
       }},
      {"enum key unknown", R"({"levels": {"Wizard": 3}})", Outcome::Error, "/levels/Wizard: key \"Wizard\" names no value"},
      {"null clears optionals", R"({"name": null, "inner": null, "levels": null})", Outcome::Value, "",
       [](const Record& r) {
         // The name was "before" at the start, so null really cleared it.
         EXPECT_FALSE(r.name);
         EXPECT_FALSE(r.inner);
         EXPECT_FALSE(r.levels);
       }},
      {"null for a list", R"({"squad": null})", Outcome::Error, "/squad: expected an array, found null"},
      {"collections are replaced", R"({"squad": [], "balances": {"Hard": 3}})", Outcome::Value, "",
       [](const Record& r) {
         EXPECT_TRUE(r.squad.empty());
         EXPECT_EQ(r.balances, (std::map<std::string, int>{{"Hard", 3}}));
       }},
      {"missing members keep their value", R"({"inner": {}})", Outcome::Value, "",
       [](const Record& r) {
         EXPECT_EQ(r.inner->level, 1);
         EXPECT_EQ(r.count, 5);
         EXPECT_EQ(r.squad, std::vector<Kind>{Kind::Soldier});
       }},
      {"crlf and bom", "\xEF\xBB\xBF{\r\n  \"count\": 3,\r\n  \"name\": \"a\\r\\nb\"\r\n}\r\n", Outcome::Value, "",
       [](const Record& r) {
         EXPECT_EQ(r.count, 3);
         // The escaped line end inside the string is kept as data, while the raw ones around the
         // members are only white space.
         EXPECT_EQ(r.name, "a\r\nb");
       }},
      {"too deep", "{\"inner\": {\"list\": " + nested(63) + "}}", Outcome::Error, "nesting deeper than 64 levels"},
      {"deep but allowed", "{\"extra\": " + nested(63) + "}", Outcome::Value, ""},
      {"trailing text", "{} x", Outcome::Error, "line 1, column 4"},
  };
  eng::files::TemporaryFolder dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.path() + "/save.savefile";
    // Removing an absent file succeeds, so this also works for the first row. It keeps the text of
    // one row from reaching the next.
    ASSERT_TRUE(eng::files::remove(path));
    if (row.text) {
      ASSERT_TRUE(eng::files::writeTextAtomic(path, *row.text));
    }
    Record r = start();
    std::string error;
    EXPECT_EQ(load(path, r, error), row.kind) << error;
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
    // None of these outcomes supplies any members, so the record must be exactly as it was before
    // the load.
    if (row.kind == Outcome::Missing || row.kind == Outcome::Empty || row.kind == Outcome::Null) {
      EXPECT_EQ(r, start());
    }
    if (row.expect) row.expect(r);
  }
}

TEST(JsonRead, ParseErrorsCarryOffsetLineAndColumn) {
  const std::string text = "{\"a\": 1,\n \"b\": [1, 2,, 3]}";
  const auto p = eng::parseJson(text);
  ASSERT_EQ(p.kind, eng::JsonParse::Kind::Error);
  EXPECT_EQ(p.offset, 21u);
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.column, 13);
  // rfind with position 0 matches only at the start, so the message may continue with the parser's
  // own details.
  EXPECT_EQ(p.error.rfind("line 2, column 13 (byte 21): syntax error", 0), 0u) << p.error;

  const auto withBom = eng::parseJson("\xEF\xBB\xBF" + text);
  EXPECT_EQ(withBom.offset, 24u);  // counted in the text as given
  EXPECT_EQ(withBom.line, 2);

  // A carriage return with its line feed counts as one line end, not two.
  const auto crlf = eng::parseJson("{\r\n\"a\": tru}");
  EXPECT_EQ(crlf.line, 2);

  const auto deep = eng::parseJson("{\"x\":\n" + nested(65) + "}");
  ASSERT_EQ(deep.kind, eng::JsonParse::Kind::Error);
  EXPECT_EQ(deep.line, 2);
  EXPECT_EQ(deep.column, 64);  // the bracket that opens level 65 (the object is level 1)
  EXPECT_TRUE(eng::parseJson(nested(64)).ok());
  EXPECT_FALSE(eng::parseJson(nested(65)).ok());
  EXPECT_FALSE(eng::parseJson(nested(100000)).ok());  // refused without building it
  // The second argument replaces the limit of 64, and the limit itself is still allowed: 8 levels
  // pass, 9 do not.
  EXPECT_TRUE(eng::parseJson(nested(8), 8).ok());
  EXPECT_FALSE(eng::parseJson(nested(9), 8).ok());
}

TEST(JsonWrite, GoldenTextAndRoundTrip) {
  Record r;
  r.name = std::nullopt;
  r.levels.emplace();
  // Archer goes in before the lower-numbered Soldier, so the text shows insertion order and not
  // enum order.
  r.levels->set(Kind::Archer, 3);
  r.levels->set(Kind::Soldier, 1);
  r.balances = {{"Soft", 10}};
  r.squad = {Kind::Soldier, Kind::Archer};
  // Enums are written as numbers when they are values and as names when they are keys. The float
  // keeps its short form, 0.1, not the longer digits it would show as a double.
  const std::string expected = R"({
  "count": 5,
  "flag": false,
  "ratio": 0.1,
  "name": null,
  "kind": 1,
  "squad": [
    1,
    2
  ],
  "levels": {
    "Archer": 3,
    "Soldier": 1
  },
  "balances": {
    "Soft": 10
  },
  "inner": {
    "level": 1,
    "list": null
  }
})";
  EXPECT_EQ(eng::jsonText(toJson(r)), expected);

  eng::files::TemporaryFolder dir;
  const std::string path = dir.path() + "/SaveFiles/save.savefile";
  // The SaveFiles folder does not exist yet; the write creates it.
  ASSERT_TRUE(eng::writeJsonFile(path, toJson(r)));
  const auto file = eng::files::readText(path);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.text, expected);  // the byte-order mark is dropped on read

  Record back;
  back.levels.reset();
  ASSERT_TRUE(eng::readJson(file.text, back).ok());
  EXPECT_EQ(back, r);
  // Writing the record that was read gives the same text, so loading and saving again does not
  // alter a file.
  EXPECT_EQ(eng::jsonText(toJson(back)), expected);
}

TEST(JsonWrite, NeverThrowsOnOddValues) {
  eng::Json j = eng::Json::object();
  // The literal is split because "b" is a hex digit and would otherwise join the \xFF escape. The
  // invalid byte comes out as the three-byte replacement character.
  j["bad utf8"] = std::string("a\xFF" "b");
  // JSON has no form for NaN, so it is written as null.
  j["nan"] = eng::toJson(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(eng::jsonText(j), "{\n  \"bad utf8\": \"a\xEF\xBF\xBD" "b\",\n  \"nan\": null\n}");
  // A value without an enumerator is still written, as its plain number.
  EXPECT_EQ(eng::jsonText(eng::toJson(static_cast<Kind>(9))), "9");
  EXPECT_EQ(eng::jsonText(eng::toJson(1e20f)), "1e+20");
}

}  // namespace
