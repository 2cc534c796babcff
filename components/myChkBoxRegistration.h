// The check boxes' registrations: the designer's palettes (which also make
// the classes known to the component streaming), two scripting description
// classes and the style enumeration. Made once at start-up, before the main
// window exists, and withdrawn at shutdown, both guarded by one counter.
#pragma once

#include "report/model/scripting.h"

namespace components {

// Describes Style of every check box to the scripting layer.
class TraTmyCustomCheckBoxRTTI : public TraTppComponentRTTI {
public:
    const QMetaObject* DescribedClass() const override;
    bool DescribeScriptProperty(const QMetaObject* cls, const QString& name, TraPropRec& rec) const override;
    // Style: the ordinal as a 32-bit integer.
    bool ReadScriptValue(QObject* object, const QString& name, void* value) const override;
    // Style: the buffer's first byte, through the guarded write.
    bool WriteScriptValue(QObject* object, const QString& name, const void* value) const override;
};

// Adds Checked of the plain check box: one byte, 1 or 0.
class TraTmyCheckBoxRTTI : public TraTmyCustomCheckBoxRTTI {
public:
    const QMetaObject* DescribedClass() const override;
    bool DescribeScriptProperty(const QMetaObject* cls, const QString& name, TraPropRec& rec) const override;
    bool ReadScriptValue(QObject* object, const QString& name, void* value) const override;
    bool WriteScriptValue(QObject* object, const QString& name, const void* value) const override;
};

// The palette registrations fail with EComponentError while no designer has
// installed its palette procedure.
void myChkBoxInitialization();
void myChkBoxFinalization();
// Below zero while the registrations stand.
int myChkBoxInitCount();

// Holds the registrations for the life of a program. Without a designer's
// palette procedure (a command-line printer) the two classes, their
// scripting descriptions and the enumeration are registered alone, so that
// templates holding check boxes still load and print.
class TmyChkBoxRegistration {
public:
    TmyChkBoxRegistration();
    ~TmyChkBoxRegistration();
    TmyChkBoxRegistration(const TmyChkBoxRegistration&) = delete;
    TmyChkBoxRegistration& operator=(const TmyChkBoxRegistration&) = delete;

    bool WithPalettes() const { return m_withPalettes; }

private:
    bool m_withPalettes;
};

}  // namespace components
