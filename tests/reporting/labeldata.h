// The data the label report tests print from: a scratch directory with its
// own settings and a data directory in it, on which the alias korvel points.
#pragma once

#include "datadir.h"

#include "engine/engine.h"

#include <QDir>
#include <QTemporaryDir>

#include <vector>

// Writes QSLLabels.DB in `data` holding `labels`, beside it its companion
// as set-up lays it (empty: the labels were not written by our builder).
inline void WriteLabels(const QString& data, const std::vector<paradox::Record>& labels)
{
    korvelsetup::WriteTable(data, korvelsetup::LabelTable(), labels);
    korvelsetup::WriteTable(data, korvelsetup::LabelInfoTable());
}

// Lays "data" in `scratch` with QSLLabels.DB holding `labels`; answers it.
inline QString LayLabelData(QTemporaryDir& scratch, const std::vector<paradox::Record>& labels)
{
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    const QString data = scratch.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    WriteLabels(data, labels);
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), data, QStringLiteral("PARADOX"));
    return data;
}
