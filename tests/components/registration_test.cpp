// The unit's registrations: palette entries in order, the guarding counter,
// the palette services' failure, the scripting descriptions with their byte
// rules and letter case, and the enumeration.
#include "checkfixture.h"

#include "myChkBoxRegistration.h"

#include "report/model/errors.h"
#include "report/model/palette.h"
#include "report/model/registry.h"

#include <array>
#include <cstring>

#include <gtest/gtest.h>

using namespace chktest;

namespace {

// One palette notification, copied out of the entry while the procedure runs. Tests can therefore
// compare it later, even after the entry has been withdrawn.
struct Call {
    QString className;
    QString palette;
    int position;
    int hintTextId;
    QString hint;
    bool registering;
};

// Plays the designer: it installs a palette procedure and keeps what it is told, in order.
// Registrations and withdrawals go into the same list, told apart by the flag.
class WithDesigner : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds the fixture's address, so the procedure has to be replaced before the
        // fixture is destroyed; TearDown does that as its last step.
        SetPaletteRegistrationProcedure([this](const TppPaletteEntry& e, bool on) {
            calls.push_back({e.ComponentClass->className(), e.Palette, e.Position, e.HintTextId, e.Hint, on});
        });
    }
    void TearDown() override
    {
        // The counter runs downwards: one start-up leaves -1 and its shutdown brings back 0. A
        // test stopped early by an ASSERT can leave it below zero, which would make the next
        // test's start-up count as a nested one. This loop must run while the procedure is still
        // set, since shutdown throws without one.
        while (components::myChkBoxInitCount() < 0)
            components::myChkBoxFinalization();
        SetPaletteRegistrationProcedure({});
    }

    std::vector<Call> calls;
};

// Position 10 and hint id 0 are fixed here because both boxes share them, when registered and when
// withdrawn alike.
void expectCall(const Call& c, const char* cls, const char* palette, const char* hint, bool on)
{
    EXPECT_EQ(c.className, cls);
    EXPECT_EQ(c.palette, palette);
    EXPECT_EQ(c.position, 10);
    EXPECT_EQ(c.hintTextId, 0);
    EXPECT_EQ(c.hint, hint);
    EXPECT_EQ(c.registering, on);
}

bool registered()
{
    // The cast tests which description was found, not just that there is one: a null result or a
    // description of another type counts as not registered.
    return FindRegisteredClass("TmyCheckBox") && FindRegisteredClass("TmyDBCheckBox") &&
           FindEnumType("TmyCheckStyleType") &&
           dynamic_cast<const components::TraTmyCheckBoxRTTI*>(FindScriptClass(&TmyCheckBox::staticMetaObject));
}

// Walks the counter through an outer start-up with a nested pair inside it. Only the step away
// from 0 and the step back to 0 reach the palette, so the list grows to 2, stays there, then grows
// to 4.
TEST_F(WithDesigner, StartUpRegistersOnceAndShutdownWithdrawsWhenBalanced)
{
    components::myChkBoxInitialization();
    ASSERT_EQ(calls.size(), 2u);
    expectCall(calls[0], "TmyCheckBox", "Standard Components", "CheckBox", true);
    expectCall(calls[1], "TmyDBCheckBox", "Data Components", "DBCheckBox", true);
    EXPECT_TRUE(registered());
    const TraEnumTypeInfo* styles = FindEnumType("tmycheckstyletype");
    ASSERT_TRUE(styles);
    // The order matters as much as the names, since a name's place is its ordinal: csXMark, the
    // fourth, is read by scripts as 3.
    EXPECT_EQ(styles->ValueNames, QStringList({"csCheckInBox", "csXInBox", "csCheckMark", "csXMark"}));
    EXPECT_TRUE(dynamic_cast<const components::TraTmyCustomCheckBoxRTTI*>(FindScriptClass(&TmyDBCheckBox::staticMetaObject)));
    // Together with the line above, this keeps the two descriptions apart: the data-aware box gets
    // the general one, not the plain box's, which would offer Checked.
    EXPECT_FALSE(dynamic_cast<const components::TraTmyCheckBoxRTTI*>(FindScriptClass(&TmyDBCheckBox::staticMetaObject)));
    EXPECT_EQ(components::myChkBoxInitCount(), -1);

    components::myChkBoxInitialization();
    EXPECT_EQ(calls.size(), 2u);
    components::myChkBoxFinalization();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(registered());

    components::myChkBoxFinalization();
    // Stops the test if the calls are missing, as the next lines index up to 3. Withdrawal follows
    // the order of registration, plain box first.
    ASSERT_EQ(calls.size(), 4u);
    expectCall(calls[2], "TmyCheckBox", "Standard Components", "CheckBox", false);
    expectCall(calls[3], "TmyDBCheckBox", "Data Components", "DBCheckBox", false);
    EXPECT_TRUE(PaletteEntries().isEmpty());
    EXPECT_FALSE(FindEnumType("TmyCheckStyleType"));
    EXPECT_FALSE(dynamic_cast<const components::TraTmyCustomCheckBoxRTTI*>(FindScriptClass(&TmyCheckBox::staticMetaObject)));
    EXPECT_EQ(components::myChkBoxInitCount(), 0);

    // An unbalanced shutdown does nothing.
    components::myChkBoxFinalization();
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(components::myChkBoxInitCount(), 0);
}

// The inner block ends the holder's life: its constructor makes the first two calls and its
// destructor the other two.
TEST_F(WithDesigner, ProgramHolderUsesThePalettesWhenADesignerIsThere)
{
    {
        components::TmyChkBoxRegistration holder;
        EXPECT_TRUE(holder.WithPalettes());
        EXPECT_EQ(calls.size(), 2u);
        EXPECT_EQ(PaletteEntries().size(), 2);
    }
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(components::myChkBoxInitCount(), 0);
}

// Runs both halves although each throws, and ends by checking that the counter is 0; otherwise a
// later test would not begin with a first start-up. FAIL returns from the test without throwing,
// so the catch blocks cannot mistake it for the expected error.
TEST(WithoutDesigner, PaletteServicesFailWithTheirTexts)
{
    SetPaletteRegistrationProcedure({});
    try {
        components::myChkBoxInitialization();
        FAIL() << "registered";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "Unable to register component classes.");
    }
    try {
        components::myChkBoxFinalization();
        FAIL() << "unregistered";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "Unable to unregister component classes.");
    }
    EXPECT_EQ(components::myChkBoxInitCount(), 0);
}

// With no palette procedure the holder does not throw: it registers classes, enumeration and
// descriptions, leaves the palette empty, and still withdraws when destroyed.
TEST(WithoutDesigner, ProgramHolderRegistersTheClassesAlone)
{
    SetPaletteRegistrationProcedure({});
    {
        components::TmyChkBoxRegistration holder;
        EXPECT_FALSE(holder.WithPalettes());
        EXPECT_TRUE(registered());
        EXPECT_TRUE(PaletteEntries().isEmpty());
    }
    EXPECT_FALSE(FindRegisteredClass("TmyDBCheckBox"));
    EXPECT_FALSE(FindEnumType("TmyCheckStyleType"));
}

class Scripting : public testing::Test {
protected:
    // Must stay the first member. Members are initialised in order of declaration, and the lookup
    // for rtti below finds the box's description only once this has registered it.
    components::TmyChkBoxRegistration registration;
    TmyCheckBox* plain = new TmyCheckBox;
    Placed placed{plain};
    const TraRTTI* rtti = FindScriptClass(&TmyCheckBox::staticMetaObject);
};

TEST_F(Scripting, DescribesStyleAndCheckedInAnyLetterCase)
{
    ASSERT_TRUE(rtti);
    for (const char* name : {"Style", "style", "STYLE", "sTyLe"}) {
        TraPropRec rec;
        ASSERT_TRUE(rtti->DescribeScriptProperty(&TmyCheckBox::staticMetaObject, name, rec)) << name;
        // The record carries the declared spelling, whatever letter case was asked for.
        EXPECT_EQ(rec.Name, "Style");
        EXPECT_EQ(rec.DataType, TraTypeCode::Enum);
        EXPECT_EQ(rec.TypeName, "TmyCheckStyleType");
        EXPECT_FALSE(rec.ReadOnly);
    }
    for (const char* name : {"Checked", "checked", "CHECKED"}) {
        TraPropRec rec;
        ASSERT_TRUE(rtti->DescribeScriptProperty(&TmyCheckBox::staticMetaObject, name, rec)) << name;
        EXPECT_EQ(int(rec.DataType), 11);
        EXPECT_FALSE(rec.ReadOnly);
    }
    TraPropRec rec;
    // A property other than Style and Checked is described too, so the description is not limited
    // to those two names.
    EXPECT_TRUE(rtti->DescribeScriptProperty(&TmyCheckBox::staticMetaObject, "transparent", rec));
    EXPECT_EQ(rec.DataType, TraTypeCode::Boolean);
    EXPECT_FALSE(rtti->DescribeScriptProperty(&TmyCheckBox::staticMetaObject, "NoSuchThing", rec));

    // The data-aware box has no Checked to describe.
    const TraRTTI* data = FindScriptClass(&TmyDBCheckBox::staticMetaObject);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->DescribeScriptProperty(&TmyDBCheckBox::staticMetaObject, "Checked", rec));
    EXPECT_TRUE(data->DescribeScriptProperty(&TmyDBCheckBox::staticMetaObject, "STYLE", rec));
}

TEST_F(Scripting, StyleReadsAsFourBytesAndWritesFromTheFirst)
{
    plain->setStyle(csXMark);
    for (const char* name : {"Style", "style", "STYLE"}) {
        // Filled with 0xFF so that a byte left unwritten would show. csXMark has ordinal 3 and
        // must arrive as 3, 0, 0, 0, lowest byte first.
        std::array<quint8, 4> buffer{0xFF, 0xFF, 0xFF, 0xFF};
        ASSERT_TRUE(rtti->ReadScriptValue(plain, name, buffer.data())) << name;
        EXPECT_EQ(buffer, (std::array<quint8, 4>{3, 0, 0, 0})) << name;
    }
    // Only the first byte may count: 2 gives csCheckMark, while the 0xFF bytes behind it would
    // make a different number if all four were read.
    const std::array<quint8, 4> two{2, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(rtti->WriteScriptValue(plain, "sTYLE", two.data()));
    EXPECT_EQ(plain->Style(), csCheckMark);

    // Through the guarded write: dropped while generating, yet handled.
    placed.report.setGenerating(true);
    const std::array<quint8, 4> zero{0, 0, 0, 0};
    // Zero stands for csCheckInBox, so a write that got through would change the style. The result
    // is still true, because it says the name was handled, not that the value was taken.
    EXPECT_TRUE(rtti->WriteScriptValue(plain, "Style", zero.data()));
    EXPECT_EQ(plain->Style(), csCheckMark);
}

TEST_F(Scripting, CheckedIsOneByteAndTakenWhileGenerating)
{
    // The second byte is a guard: reading must replace 0xAA by 1, as a new box is checked, and
    // leave 0xBB alone.
    std::array<quint8, 2> buffer{0xAA, 0xBB};
    ASSERT_TRUE(rtti->ReadScriptValue(plain, "checked", buffer.data()));
    EXPECT_EQ(buffer, (std::array<quint8, 2>{1, 0xBB}));

    placed.report.setGenerating(true);
    const quint8 off = 0;
    ASSERT_TRUE(rtti->WriteScriptValue(plain, "CHECKED", &off));
    EXPECT_FALSE(plain->Checked());
    ASSERT_TRUE(rtti->ReadScriptValue(plain, "Checked", buffer.data()));
    EXPECT_EQ(buffer[0], 0);
    // Any byte but 0 is meant as true; 7 shows that the value need not be exactly 1.
    const quint8 on = 7;
    ASSERT_TRUE(rtti->WriteScriptValue(plain, "Checked", &on));
    EXPECT_TRUE(plain->Checked());
}

TEST_F(Scripting, DataAwareBoxLeavesItsTextsToTheGenericHandling)
{
    TmyDBCheckBox data;
    const TraRTTI* dataRtti = FindScriptClass(&TmyDBCheckBox::staticMetaObject);
    ASSERT_TRUE(dataRtti);
    std::array<quint8, 4> style{0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(dataRtti->ReadScriptValue(&data, "style", style.data()));
    EXPECT_EQ(style, (std::array<quint8, 4>{0, 0, 0, 0}));
    const QString yes = "Yes";
    // For a text the pointer is to a QString, not to raw bytes as for Style and Checked, so the
    // caller's buffer must match the property's type.
    ASSERT_TRUE(dataRtti->WriteScriptValue(&data, "booleantrue", &yes));
    EXPECT_EQ(data.BooleanTrue(), "Yes");
    QString read;
    ASSERT_TRUE(dataRtti->ReadScriptValue(&data, "BooleanFalse", &read));
    EXPECT_EQ(read, "False");
    quint8 checked = 9;
    EXPECT_FALSE(dataRtti->ReadScriptValue(&data, "Checked", &checked));
}

}  // namespace
