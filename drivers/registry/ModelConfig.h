#pragma once
// "config.ini" in the working directory, as the registry and the supported-models page read and
// write it: one settings object per use, UTF-8, written when the object goes.

#include <QSettings>
#include <QTextCodec>
#include <memory>

namespace ModelConfig {

inline const QString ModelsKey = QStringLiteral("/Acquisition/Mode");
inline const QString AliasKeyPrefix = QStringLiteral("/Name/");

inline std::unique_ptr<QSettings> open()
{
    auto settings = std::make_unique<QSettings>(QStringLiteral("config.ini"), QSettings::IniFormat);
    settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    return settings;
}

} // namespace ModelConfig
