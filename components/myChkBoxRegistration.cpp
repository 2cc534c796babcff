/*
 * Makes the two check boxes known to the designer and the scripting layer, and serves script
 * access to Style and Checked. A property request runs down a chain: TraTmyCheckBoxRTTI answers
 * for Checked and hands other names to TraTmyCustomCheckBoxRTTI, which answers for Style and hands
 * the rest to TraTppComponentRTTI. TmyChkBoxRegistration chooses between a route with palettes and
 * one without when it is built, and its destructor withdraws by the same route.
 */
#include "myChkBoxRegistration.h"

#include "myChkBox.h"

#include "report/model/errors.h"
#include "report/model/palette.h"
#include "report/model/registry.h"

#include <QMetaEnum>

#include <cstring>

namespace components {

namespace {

const QString kStyle = QStringLiteral("Style");
const QString kChecked = QStringLiteral("Checked");
// The enumeration is registered under this name and the description of Style refers to it by the
// same name, so both must use this constant.
const QString kStyleTypeName = QStringLiteral("TmyCheckStyleType");

// Script names match in any case, so "checked" finds Checked; the descriptions return the declared
// spelling.
bool isNamed(const QString& name, const QString& property)
{
    return name.compare(property, Qt::CaseInsensitive) == 0;
}

void registerScripting()
{
    RegisterScriptClass<TraTmyCustomCheckBoxRTTI>();
    RegisterScriptClass<TraTmyCheckBoxRTTI>();
    RegisterEnumType(kStyleTypeName, QMetaEnum::fromType<TmyCheckStyleType>());
}

void unregisterScripting()
{
    UnregisterScriptClass<TraTmyCustomCheckBoxRTTI>();
    UnregisterScriptClass<TraTmyCheckBoxRTTI>();
    UnregisterEnumType(kStyleTypeName);
}

void registerAll()
{
    RegisterPaletteComponent(TmyCheckBox::staticMetaObject, QStringLiteral("Standard Components"), 10, 0,
                             QStringLiteral("CheckBox"));
    RegisterPaletteComponent(TmyDBCheckBox::staticMetaObject, QStringLiteral("Data Components"), 10, 0,
                             QStringLiteral("DBCheckBox"));
    // Scripting comes last, so a palette registration that throws leaves before any scripting
    // class is registered.
    registerScripting();
}

void unregisterAll()
{
    UnregisterPaletteComponent(TmyCheckBox::staticMetaObject);
    UnregisterPaletteComponent(TmyDBCheckBox::staticMetaObject);
    unregisterScripting();
}

// One guard serves initialization, finalization and the count. As a local static it is built on
// first use, whatever the order in which other static objects are set up.
TppRegistrationGuard& unitGuard()
{
    static TppRegistrationGuard guard(registerAll, unregisterAll);
    return guard;
}

}  // namespace

const QMetaObject* TraTmyCustomCheckBoxRTTI::DescribedClass() const
{
    return &TmyCustomCheckBox::staticMetaObject;
}

bool TraTmyCustomCheckBoxRTTI::DescribeScriptProperty(const QMetaObject* cls, const QString& name,
                                                      TraPropRec& rec) const
{
    if (!isNamed(name, kStyle))
        return TraTppComponentRTTI::DescribeScriptProperty(cls, name, rec);
    rec.Name = kStyle;
    rec.DataType = TraTypeCode::Enum;
    rec.TypeName = kStyleTypeName;
    rec.ReadOnly = false;
    return true;
}

bool TraTmyCustomCheckBoxRTTI::ReadScriptValue(QObject* object, const QString& name, void* value) const
{
    auto* box = qobject_cast<TmyCustomCheckBox*>(object);
    // A null object or one of another class fails the cast and goes to the base class, as does any
    // other property name.
    if (!box || !isNamed(name, kStyle))
        return TraTppComponentRTTI::ReadScriptValue(object, name, value);
    // Going through quint8 first keeps the ordinal in 0 to 255. The caller's buffer must have room
    // for four bytes.
    const qint32 ordinal = qint32(quint8(box->Style()));
    std::memcpy(value, &ordinal, sizeof ordinal);
    return true;
}

bool TraTmyCustomCheckBoxRTTI::WriteScriptValue(QObject* object, const QString& name, const void* value) const
{
    auto* box = qobject_cast<TmyCustomCheckBox*>(object);
    if (!box || !isNamed(name, kStyle))
        return TraTppComponentRTTI::WriteScriptValue(object, name, value);
    quint8 ordinal = 0;
    // Only one byte is taken although reading delivers four; on a little-endian machine a 32-bit 2
    // still arrives as 2.
    std::memcpy(&ordinal, value, 1);
    box->setStyle(TmyCheckStyleType(ordinal));
    // True means that the property was handled here, even when setStyle dropped the value because
    // the report is generating.
    return true;
}

const QMetaObject* TraTmyCheckBoxRTTI::DescribedClass() const
{
    return &TmyCheckBox::staticMetaObject;
}

bool TraTmyCheckBoxRTTI::DescribeScriptProperty(const QMetaObject* cls, const QString& name, TraPropRec& rec) const
{
    if (!isNamed(name, kChecked))
        return TraTmyCustomCheckBoxRTTI::DescribeScriptProperty(cls, name, rec);
    rec.Name = kChecked;
    rec.DataType = TraTypeCode::Boolean;
    // Clears any type name the caller's record still holds, as a Boolean refers to no registered
    // type.
    rec.TypeName.clear();
    rec.ReadOnly = false;
    return true;
}

bool TraTmyCheckBoxRTTI::ReadScriptValue(QObject* object, const QString& name, void* value) const
{
    // The cast asks for the plain box, so Checked of a TmyDBCheckBox is not answered here and
    // moves on down the chain.
    auto* box = qobject_cast<TmyCheckBox*>(object);
    if (!box || !isNamed(name, kChecked))
        return TraTmyCustomCheckBoxRTTI::ReadScriptValue(object, name, value);
    const quint8 flag = box->ReadChecked() ? 1 : 0;
    std::memcpy(value, &flag, 1);
    return true;
}

bool TraTmyCheckBoxRTTI::WriteScriptValue(QObject* object, const QString& name, const void* value) const
{
    auto* box = qobject_cast<TmyCheckBox*>(object);
    if (!box || !isNamed(name, kChecked))
        return TraTmyCustomCheckBoxRTTI::WriteScriptValue(object, name, value);
    quint8 flag = 0;
    std::memcpy(&flag, value, 1);
    // Any nonzero byte counts as checked. Unlike Style, this write also takes effect while the
    // report generates.
    box->setChecked(flag != 0);
    return true;
}

void myChkBoxInitialization()
{
    unitGuard().Initialize();
}

void myChkBoxFinalization()
{
    unitGuard().Finalize();
}

int myChkBoxInitCount()
{
    return unitGuard().Count();
}

// The answer is kept in m_withPalettes because the palette procedure may be gone by the time the
// destructor runs, which must still undo what was done here.
TmyChkBoxRegistration::TmyChkBoxRegistration() : m_withPalettes(PaletteRegistrationInstalled())
{
    if (m_withPalettes) {
        myChkBoxInitialization();
        return;
    }
    // This route does not pass through the guard, so myChkBoxInitCount() does not reflect it.
    RegisterClass<TmyCheckBox>();
    RegisterClass<TmyDBCheckBox>();
    registerScripting();
}

TmyChkBoxRegistration::~TmyChkBoxRegistration()
{
    if (m_withPalettes) {
        // A designer that withdrew its palette procedure first has nothing
        // left to be told at shutdown.
        try {
            // The exception has to be caught inside the destructor, since one that left it would
            // end the program.
            myChkBoxFinalization();
        } catch (const EComponentError&) {
        }
        return;
    }
    // Withdraws exactly what the constructor registered without palettes; the guard has no part in
    // it.
    UnregisterClass<TmyCheckBox>();
    UnregisterClass<TmyDBCheckBox>();
    unregisterScripting();
}

}  // namespace components
