#pragma once
// The thermometer modules' and transmitters' log: their requests and failures, apart from the
// multi-channel loggers they share the link with.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(modulesLog)
