#pragma once

#include <string>

// Names of the companion files of a document or workspace. Each rule changes the file-name
// component only, so a dot in a folder name is never touched.

// plant.scm -> plant.$cm, plant.qsw -> plant.$sw. A name without an extension gets ".$".
std::string RecoveryFileName(const std::string& path);

// The document name of a recovery copy: firstLetter put back in place of the '$' after the
// name's last '.'. Empty when the name is not of that form (the settings are untrusted).
std::string DocumentFileNameFromRecovery(const std::string& recoveryPath, char firstLetter);

// plant.scm -> plant.bak (extension "bak"), plant.qsw -> plant.wbk ("wbk"). The extension of
// the name component is replaced; a name without one gets it appended.
std::string BackupFileName(const std::string& path, const std::string& extension);

// plant.qsw -> plant.wen
std::string CompanionFileName(const std::string& path, const std::string& extension);

// True when the name's last four characters are exactly ".qsw" (case-sensitive).
bool IsWorkspaceFileName(const std::string& path);
