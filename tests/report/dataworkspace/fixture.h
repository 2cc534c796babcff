// A data directory under the alias "korvel" holding a small label table
// (QSLLabels.DB) and a small log (lb.DB) with known records.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;
namespace engine {
class TDataSet;
}

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataPath(const QString& name) const;

    // The values of column `field` of every row of `data`, as text, in order.
    static QStringList column(engine::TDataSet& data, const QString& field);

    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray savedXdg_;
    bool hadXdg_ = false;
};

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);

// Answers the next modal dialog with `fill`, from the event loop.
void whenModal(std::function<void(QWidget*)> fill);
