// The data directory a driven program starts from: laid by korvel-setup
// (its tables and ready reports) under the alias korvel, with the engine's
// configuration in a directory of the test's own.
#pragma once

#include "engine/database.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void layDataDirectory(const QTemporaryDir& config, const QTemporaryDir& data)
{
    ASSERT_TRUE(config.isValid() && data.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QProcess setup;
    setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), {data.path()});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));
}
