// Failures of the data layer and of the engine.
//
// EDatabaseError: the data layer's error. Its message already carries the
// component's name and ": " in front ("tbQSLLabels: Field 'Call' not found"),
// except the required-field error "Field 'Call' must have a value".
// EDBEngineError: the engine's own error, a clear text naming the table (or the
// configuration file) and the cause; no component name in front.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace engine {

class EDatabaseError : public std::exception {
public:
    explicit EDatabaseError(QString message);
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// What went wrong inside the engine; the message says it in words.
enum class TEngineErrorKind {
    NotFound,           // table, file, alias or directory missing
    Locked,             // held by another user
    PermissionDenied,
    NotParadox,         // a file that is no Paradox table, or a damaged one
    Encrypted,          // password-protected table
    Config,             // the engine's configuration cannot be read or written
    Sql,                // local SQL that cannot be prepared or run
    Io,                 // any other failure of the file system
    Other,
};

class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(TEngineErrorKind kind, QString message);
    TEngineErrorKind Kind() const { return kind_; }

private:
    TEngineErrorKind kind_;
};

}  // namespace engine
