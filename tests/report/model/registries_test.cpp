// The class registry that template loading creates objects through, the
// registration guard, the palette services and the scripting registries.
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/errors.h"
#include "report/model/palette.h"
#include "report/model/registry.h"
#include "report/model/report.h"
#include "report/model/scripting.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

// A unit's own printable class, as a program adds one.
class TtstStamp : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(bool Inked READ Inked WRITE setInked)
    Q_PROPERTY(Shade Tone READ Tone WRITE setTone)

public:
    // The one-byte base type is what the tests below depend on: it decides how values without a
    // name are stored and how many bytes a script write takes from its buffer.
    enum Shade : quint8 { shLight, shDark };
    Q_ENUM(Shade)

    Q_INVOKABLE explicit TtstStamp(QObject* owner = nullptr) : TppCustomComponent(owner) {}
    bool Inked() const { return m_inked; }
    void setInked(bool v) { m_inked = v; }
    Shade Tone() const { return m_tone; }
    void setTone(Shade v) { m_tone = v; }

private:
    // Both defaults are the opposite of what kStampTemplate stores, so values read after loading
    // must have come from the template.
    bool m_inked = true;
    Shade m_tone = shLight;
};

namespace {

const char* kStampTemplate =
    "object r: TppReport\n"
    "  object b: TppDetailBand\n"
    "    object s: TtstStamp\n"
    "      Inked = False\n"
    "      Tone = shDark\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST(ClassRegistry, TemplatesFindRegisteredClassesOnly)
{
    TppReport report;
    // Needs the class to be absent at the start. The registry is shared by the whole program, so
    // the tests that register TtstStamp withdraw it again at their end.
    EXPECT_THROW(report.LoadFromBytes(kStampTemplate), ETemplateError);

    RegisterClass<TtstStamp>();
    EXPECT_EQ(FindRegisteredClass("TtstStamp"), &TtstStamp::staticMetaObject);
    // The same report that has just refused this template is used again, so a failed load must not
    // keep it from loading later.
    report.LoadFromBytes(kStampTemplate);
    auto* stamp = qobject_cast<TtstStamp*>(report.FindComponent("s"));
    ASSERT_TRUE(stamp);
    EXPECT_FALSE(stamp->Inked());
    EXPECT_EQ(stamp->Tone(), TtstStamp::shDark);
    // One-byte enumerations stream by name both ways.
    EXPECT_TRUE(report.SaveToText().contains("Tone = shDark"));

    UnregisterClass<TtstStamp>();
    EXPECT_EQ(FindRegisteredClass("TtstStamp"), nullptr);
    try {
        report.LoadFromBytes(kStampTemplate);
        FAIL();
    } catch (const ETemplateError& e) {
        EXPECT_TRUE(e.Message().contains("Unknown class 'TtstStamp'")) << e.what();
    }
}

// A one-byte enumeration keeps an ordinal past its named values as a number;
// a wider one takes only its declared values.
TEST(ClassRegistry, OrdinalsWithoutANameByEnumerationSize)
{
    RegisterClass<TtstStamp>();
    TppReport report;
    auto* stamp = new TtstStamp;
    stamp->setName("s");
    report.EnsureBand<TppDetailBand>()->AddChild(stamp);
    // The enumeration names 0 and 1 only, so 7 has no name and must be written as the number
    // itself.
    stamp->setTone(TtstStamp::Shade(7));
    const QByteArray text = report.SaveToText();
    EXPECT_TRUE(text.contains("Tone = 7"));
    TppReport loaded;
    loaded.LoadFromBytes(text);
    auto* back = qobject_cast<TtstStamp*>(loaded.FindComponent("s"));
    ASSERT_TRUE(back);
    EXPECT_EQ(int(back->Tone()), 7);
    // Orientation is the wider enumeration: 7 is not among its values and is refused, while the
    // plain number 1 on the next load is accepted and means poLandscape.
    EXPECT_THROW(loaded.LoadFromBytes("object r: TppReport\n PrinterSetup.Orientation = 7\nend\n"), ETemplateError);
    loaded.LoadFromBytes("object r: TppReport\n PrinterSetup.Orientation = 1\nend\n");
    EXPECT_EQ(loaded.PrinterSetup()->Orientation(), draw::poLandscape);
    UnregisterClass<TtstStamp>();
}

TEST(ClassRegistry, PlatformClassesAreThereFromTheStart)
{
    for (const char* name : {"TppReport", "TppTitleBand", "TppHeaderBand", "TppColumnHeaderBand", "TppDetailBand",
                             "TppColumnFooterBand", "TppFooterBand", "TppSummaryBand", "TppLabel", "TppDBText",
                             "TppSystemVariable", "TppMemo", "TppDBMemo", "TppLine", "TppShape", "TppImage",
                             "TppDBImage", "TppField", "TppBDEPipeline", "TppChildBDEPipeline", "TdaDataModule",
                             "TdaBDEQueryDataView", "TdaSQL", "TdaField", "TdaTable"}) {
        // The caller owns the created object, so the unique_ptr frees it after each round.
        // Comparing class names makes sure that the exact class was made, not one of its bases.
        std::unique_ptr<TppComponent> object(CreateRegisteredObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_STREQ(object->metaObject()->className(), name);
    }
}

TEST(ClassRegistry, RefusesClassesItCannotCreate)
{
    // The refusal has to come at registration, as an EComponentError, rather than later when a
    // template names the class.
    EXPECT_THROW(RegisterClass(QObject::staticMetaObject), EComponentError);
}

// The guard counts its calls. Two Initialize calls register once, the first Finalize leaves one
// still open, and the second withdraws. A further Finalize with nothing open does nothing.
TEST(RegistrationGuard, RegistersOnceAndWithdrawsWhenBalanced)
{
    int registered = 0, withdrawn = 0;
    TppRegistrationGuard guard([&] { ++registered; }, [&] { ++withdrawn; });
    guard.Initialize();
    guard.Initialize();
    EXPECT_EQ(registered, 1);
    guard.Finalize();
    EXPECT_EQ(withdrawn, 0);
    guard.Finalize();
    EXPECT_EQ(withdrawn, 1);
    guard.Finalize();
    EXPECT_EQ(withdrawn, 1);
}

TEST(Palette, ServicesNeedTheDesignersProcedure)
{
    // The procedure is shared by the whole program, so it is cleared first to get the state in
    // which no designer is present. Registering and unregistering must then both throw, each with
    // its own message.
    SetPaletteRegistrationProcedure({});
    try {
        RegisterPaletteComponent(TtstStamp::staticMetaObject, "Standard Components", 10, 0, "Stamp");
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "Unable to register component classes.");
    }
    try {
        UnregisterPaletteComponent(TtstStamp::staticMetaObject);
        FAIL();
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "Unable to unregister component classes.");
    }

    QStringList told;
    // The callback holds a reference to the local list told, so the procedure has to be cleared
    // before this test returns.
    SetPaletteRegistrationProcedure([&](const TppPaletteEntry& entry, bool on) {
        told.append(QString("%1 %2 %3").arg(on ? "+" : "-", entry.ComponentClass->className(), entry.Palette));
    });
    RegisterPaletteComponent(TtstStamp::staticMetaObject, "Standard Components", 10, 0, "Stamp");
    // Registering the same class again replaces its entry instead of adding a second one, and the
    // procedure still hears of it with a plus sign.
    RegisterPaletteComponent(TtstStamp::staticMetaObject, "Data Components", 3, 0, "Stamp again");
    ASSERT_EQ(PaletteEntries().size(), 1);
    EXPECT_EQ(PaletteEntries().first().Palette, "Data Components");
    // Putting a class on the palette also makes it available to template loading, with no separate
    // RegisterClass call.
    EXPECT_EQ(FindRegisteredClass("TtstStamp"), &TtstStamp::staticMetaObject);
    UnregisterPaletteComponent(TtstStamp::staticMetaObject);
    EXPECT_TRUE(PaletteEntries().isEmpty());
    // The removal reports Data Components, the palette of the entry that was current, not the
    // first one.
    EXPECT_EQ(told, QStringList({"+ TtstStamp Standard Components", "+ TtstStamp Data Components",
                                 "- TtstStamp Data Components"}));
    SetPaletteRegistrationProcedure({});
    UnregisterClass<TtstStamp>();
}

// A description class of a unit's own, answering for one property and
// leaving the rest to the generic handling.
class TraTtstStampRTTI : public TraTppComponentRTTI {
public:
    const QMetaObject* DescribedClass() const override { return &TtstStamp::staticMetaObject; }
    // The answer for Inked differs from the generic one in being read-only, which is how the test
    // tells the two descriptions apart. The name is matched in any case, but the record gets the
    // declared spelling.
    bool DescribeScriptProperty(const QMetaObject* cls, const QString& name, TraPropRec& rec) const override
    {
        if (name.compare("Inked", Qt::CaseInsensitive) == 0) {
            rec.Name = "Inked";
            rec.DataType = TraTypeCode::Boolean;
            rec.ReadOnly = true;
            return true;
        }
        return TraTppComponentRTTI::DescribeScriptProperty(cls, name, rec);
    }
};

TEST(Scripting, DescriptionsByClassWithGenericFallback)
{
    TtstStamp stamp;
    // Nothing is registered for TtstStamp yet, so the lookup falls back to the generic
    // description. The same pointer must come back once the class's own description is withdrawn.
    const TraRTTI* generic = FindScriptClass(stamp.metaObject());
    ASSERT_TRUE(generic);
    TraPropRec rec;
    ASSERT_TRUE(generic->DescribeScriptProperty(stamp.metaObject(), "inked", rec));
    EXPECT_EQ(rec.DataType, TraTypeCode::Boolean);
    EXPECT_EQ(int(TraTypeCode::Boolean), 11);
    EXPECT_FALSE(rec.ReadOnly);

    RegisterScriptClass<TraTtstStampRTTI>();
    const TraRTTI* own = FindScriptClass(stamp.metaObject());
    ASSERT_NE(own, generic);
    // The record still holds the earlier answers, so each call has to overwrite what it reports:
    // read-only goes from false to true here, and the type from Boolean to Enum for Tone.
    ASSERT_TRUE(own->DescribeScriptProperty(stamp.metaObject(), "INKED", rec));
    EXPECT_TRUE(rec.ReadOnly);
    ASSERT_TRUE(own->DescribeScriptProperty(stamp.metaObject(), "tone", rec));
    EXPECT_EQ(rec.DataType, TraTypeCode::Enum);
    EXPECT_EQ(rec.TypeName, "Shade");
    QStringList names;
    own->ScriptPropertyNames(names);
    // Inked is the stamp's own, while mmLeft and Color are inherited, so the list must cover the
    // base classes too.
    EXPECT_TRUE(names.contains("Inked") && names.contains("mmLeft") && names.contains("Color"));
    QStringList events;
    own->ScriptEventNames(events);
    EXPECT_TRUE(events.contains("OnPrint") && events.contains("OnDrawCommandCreate"));
    UnregisterScriptClass<TraTtstStampRTTI>();
    EXPECT_EQ(FindScriptClass(stamp.metaObject()), generic);
}

// Values travel through untyped buffers, so the caller must supply one that fits the property:
// four bytes for an enumeration read, one for a bool, a QString for text.
TEST(Scripting, GenericReadAndWriteByName)
{
    TtstStamp stamp;
    const TraRTTI* rtti = FindScriptClass(stamp.metaObject());
    // All bits are set beforehand, so a read that filled in a single byte would leave the others
    // at 0xFF and fail the comparison with 1.
    quint32 ordinal = 0xFFFFFFFF;
    stamp.setTone(TtstStamp::shDark);
    ASSERT_TRUE(rtti->ReadScriptValue(&stamp, "Tone", &ordinal));
    EXPECT_EQ(ordinal, 1u);   // a 32-bit value, the upper bytes zero
    // Only the first byte may count when writing a one-byte enumeration. The other three hold junk
    // that would give a wrong value if they were read as well.
    const quint8 light[4] = {0, 0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(rtti->WriteScriptValue(&stamp, "TONE", light));
    EXPECT_EQ(stamp.Tone(), TtstStamp::shLight);
    quint8 inked = 7;
    ASSERT_TRUE(rtti->ReadScriptValue(&stamp, "inked", &inked));
    EXPECT_EQ(inked, 1);
    const quint8 off = 0;
    ASSERT_TRUE(rtti->WriteScriptValue(&stamp, "Inked", &off));
    EXPECT_FALSE(stamp.Inked());
    QString user;
    stamp.setUserName("Stamp1");
    ASSERT_TRUE(rtti->ReadScriptValue(&stamp, "username", &user));
    EXPECT_EQ(user, "Stamp1");
    EXPECT_FALSE(rtti->ReadScriptValue(&stamp, "NoSuchProperty", &user));

}

// Names are found in any case, a second registration replaces the first list of two names with one
// of three, and unregistering a name that is already gone does no harm.
TEST(Scripting, EnumerationRegistry)
{
    RegisterEnumType("TtstShade", QMetaEnum::fromType<TtstStamp::Shade>());
    const TraEnumTypeInfo* info = FindEnumType("ttstshade");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ValueNames, QStringList({"shLight", "shDark"}));
    RegisterEnumType("TtstShade", QStringList{"a", "b", "c"});
    EXPECT_EQ(FindEnumType("TtstShade")->ValueNames.size(), 3);
    UnregisterEnumType("TtstShade");
    EXPECT_EQ(FindEnumType("TtstShade"), nullptr);
    UnregisterEnumType("TtstShade");
}

}  // namespace

#include "registries_test.moc"
