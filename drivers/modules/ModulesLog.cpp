/*
 * Defines the logging category that the module drivers log under.
 */
#include "ModulesLog.h"

Q_LOGGING_CATEGORY(modulesLog, "tovrel.modules")
