// Class descriptions: fields read, written and printed by name; literals parsed back; operations by name.
#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/fixture.h"

namespace platform::test {
namespace {

// Turns values into text and back, then does the same for the fields of a live script. formatValue
// prints by kind, and parseValueLike takes the kind to read from a sample value. Described
// publishes its members under names, and the tests find its ClassInfo in the registry and use get,
// set and call on an instance. Its static field belongs to no instance: it resolves through the
// current device, so a DeviceScope has to be active when it is used.
TEST(FormatValue, PrintsEachKindAsTracesShowIt) {
    Device device{DeviceConfig{}};
    auto& o = device.scenes().create("Pawn \"I\"");
    struct Case {
        Value v;
        const char* expect;
    };
    const Case cases[] = {
        {Value(), "none"},
        {Value(true), "true"},
        {Value(-42), "-42"},
        {Value(0.8f), "0.8"},  // a float field keeps its short form
        {Value(0.1), "0.1"},
        {Value(125.0), "125"},  // integral reals print without a fraction
        {Value(1.5e-7), "1.5e-07"},
        {Value("RED"), "\"RED\""},
        {Value("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\""},
        {Value(Vec3(1.5f, -2, 0)), "(1.5, -2, 0)"},
        // Layout arithmetic noise is rounded away; a thousandth stays.
        {Value(Vec3(792.00006f, 959.99994f, -0.0f)), "(792, 960, 0)"},
        {Value(Vec3(1.9200001f, 0.8f, 12.125f)), "(1.92, 0.8, 12.125)"},
        {Value(&o), "\"Pawn \\\"I\\\"\""},
        {Value(static_cast<SceneObject*>(nullptr)), "none"},
        {Value(ValueList{1, "a", ValueList{}}), "[1, \"a\", []]"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatValue(c.v), c.expect);
}

TEST(ParseValueLike, ReadsLiteralsOfTheKindGivenAndRefusesTheRest) {
    struct Case {
        const char* literal;
        // Only the kind of this sample matters, not its value: Value(0) asks for an integer,
        // Value(0.5) for a real, and an empty Value accepts no literal.
        Value like;
        bool ok;
        const char* printed;  // formatValue of the result
    };
    // Refusal is preferred to repair: twenty nines exceed a 64-bit integer and are not clamped,
    // and "3.5" is not cut to 3. Quotes around a string are optional, but inside a quoted one a
    // bare quote is an error. A vector may omit z, which becomes 0.
    const Case cases[] = {
        {"3", Value(0), true, "3"},
        {" -7 ", Value(0), true, "-7"},
        {"3.5", Value(0), false, ""},
        {"99999999999999999999", Value(0), false, ""},
        {"2", Value(0.5), true, "2"},
        {"0.25", Value(0.5), true, "0.25"},
        {"abc", Value(0.5), false, ""},
        {"nan", Value(0.5), false, ""},
        {"true", Value(false), true, "true"},
        {"1", Value(false), false, ""},
        {"\"GREEN\"", Value("x"), true, "\"GREEN\""},
        {"GREEN", Value("x"), true, "\"GREEN\""},
        {"\"a \\\"b\\\"\"", Value("x"), true, "\"a \\\"b\\\"\""},
        {"\"a\"b\"", Value("x"), false, ""},
        {"(1, 2.5, -3)", Value(Vec3()), true, "(1, 2.5, -3)"},
        {"(1, 2)", Value(Vec3()), true, "(1, 2, 0)"},
        {"(1, x, 2)", Value(Vec3()), false, ""},
        {"5", Value(), false, ""},
    };
    for (const Case& c : cases) {
        Value out;
        EXPECT_EQ(parseValueLike(c.literal, c.like, out), c.ok) << c.literal;
        // out is examined only after a successful parse; for refused literals the return value
        // alone is checked.
        if (c.ok) {
            EXPECT_EQ(formatValue(out), c.printed) << c.literal;
        }
    }
}

// Each device holds its own instance, so the count starts at 0 on every new device.
struct Statics {
    int howMany = 0;
};
// The lookup runs on each call, so the reference follows whichever device is current. Keeping it
// across a change of scope would still address the earlier device.
int& howMany() { return Device::current().global<Statics>().howMany; }

class Described : public Script {
    LUDO_SCRIPT(Described)
public:
    // Lookups use the strings given here, not the C++ names: howMany is reachable only as
    // "howManyPlayers".
    static void describe(ClassBuilder<Described>& b) {
        b.field("count", &Described::count)
            .field("ratio", &Described::ratio)
            .field("name", &Described::name)
            .field("where", &Described::where)
            .field("target", &Described::target)
            .field("names", &Described::names)
            .staticField("howManyPlayers", &howMany)
            .op("Bump", &Described::Bump);
    }
    // The tests compare against these initial values, such as "1" for count and 2 after one Bump,
    // so changing a default changes what they expect.
    int count = 1;
    float ratio = 0.8f;
    std::string name = "RED";
    Vec3 where{1, 2, 3};
    SceneObject* target = nullptr;
    std::vector<std::string> names{"a", "b"};
    void Bump() { ++count; }
};
LUDO_REGISTER_SCRIPT(Described)

TEST(Reflection, FieldsGetSetAndFormatByName) {
    Rig rig;
    // Needed for the static field further down, since howMany() asks for the current device.
    DeviceScope scope(rig.device);
    auto& obj = rig.device.scenes().create("Holder");
    auto& s = obj.add<Described>();
    s.target = &obj;
    const ClassInfo* info = ClassRegistry::find("Described");
    // The registry and the instance must share one description, so addresses are compared. ASSERT
    // stops the test on a mismatch, because info is dereferenced from here on.
    ASSERT_EQ(info, &s.classInfo());
    // Reads the instance at each call, so it shows the present value and not a copy taken earlier.
    // The field name must exist, as the lookup result is not checked.
    auto show = [&](const char* f) { return formatValue(info->field(f)->get(&s)); };
    EXPECT_EQ(show("count"), "1");
    EXPECT_EQ(show("ratio"), "0.8");
    EXPECT_EQ(show("name"), "\"RED\"");
    EXPECT_EQ(show("where"), "(1, 2, 3)");
    EXPECT_EQ(show("target"), "\"Holder\"");
    EXPECT_EQ(show("names"), "[\"a\", \"b\"]");

    EXPECT_TRUE(info->field("count")->set(&s, Value(7)));
    EXPECT_FALSE(info->field("count")->set(&s, Value("seven")));  // the wrong kind changes nothing
    EXPECT_EQ(s.count, 7);
    EXPECT_TRUE(info->field("ratio")->set(&s, Value(2)));  // an integer fits a real
    EXPECT_FLOAT_EQ(s.ratio, 2);
    EXPECT_EQ(info->field("target")->set, nullptr);  // references cannot be set from outside
    EXPECT_EQ(info->field("missing"), nullptr);

    // Process-wide fields live in the current device.
    const FieldInfo* statics = info->staticField("howManyPlayers");
    ASSERT_NE(statics, nullptr);
    // A static field needs no instance, so null is passed for it.
    EXPECT_TRUE(statics->set(nullptr, Value(3)));
    EXPECT_EQ(formatValue(statics->get(nullptr)), "3");
    Device other{DeviceConfig{}};
    // Makes the second device current. The same FieldInfo now reads 0, while the 3 stays with the
    // first device. The scope is declared after the device and so ends before it is destroyed.
    DeviceScope otherScope(other);
    EXPECT_EQ(formatValue(statics->get(nullptr)), "0");
}

TEST(Reflection, OperationsRunByNameAndUnknownOnesAreNamedInTheLog) {
    Rig rig;
    auto& s = rig.device.scenes().create("Holder").add<Described>();
    // call() reports through its result whether the name was found; count going from 1 to 2 shows
    // that the operation ran on this instance.
    EXPECT_TRUE(s.call("Bump"));
    EXPECT_EQ(s.count, 2);
    EXPECT_FALSE(s.call("bump"));  // names are exact
    EXPECT_EQ(rig.trace, (std::vector<std::string>{"log: Described has no operation \"bump\""}));
    EXPECT_NE(ClassRegistry::find("Recorder"), nullptr);
    EXPECT_EQ(ClassRegistry::find("Nobody"), nullptr);
}

}  // namespace
}  // namespace platform::test
