#pragma once
#include "platform/os/RegionalSettings.h"
#include <QString>

namespace kelo {

// The fixed password of the database login of every company. It is a setting,
// never part of the program: KELO_DB_PASSWORD, else Kelo.ini [GENERAL]
// DBPASSWORD. Never shown or logged.
QString DatabasePassword();

// The connection string of a company database on the given server (the
// server of a company entry, or the central company's ConCentral).
QString CompanyConnectionString(const QString& server);

// Reads the company settings from SYSDATA, sets the central connection
// string and the user-list command, applies the regional-settings rule and
// stamps the user's last login. Returns false when the login cannot go on:
// the settings row is missing or incomplete (the user has been told), the
// database could not be opened, or the program is ending after the regional
// settings were changed.
bool LoadSystemData();

// Writes a last login that could not be written at the login because another
// copy held the company file; it is tried again every minute until it goes
// in. True when nothing is left to write.
bool WritePendingLastLogin();

// The electronic-invoice values (Parametros and Kelo.ini [FEL] DEBUG).
void LoadFelSettings();

} // namespace kelo
