// Failures of the report platform.
#pragma once

#include <QString>

#include <exception>
#include <string>

class EReportError : public std::exception {
public:
    explicit EReportError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A pipeline or data view could not supply its data; the text says why.
class EDataError : public EReportError {
public:
    using EReportError::EReportError;
};

// A stored template that cannot be read: unknown class, truncated or corrupt
// data, a value of the wrong type. The text names what is wrong.
class ETemplateError : public EReportError {
public:
    using EReportError::EReportError;
};

// Registration of component classes failed.
class EComponentError : public EReportError {
public:
    using EReportError::EReportError;
};
