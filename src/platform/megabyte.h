#pragma once
#include <QString>
#include <QtGlobal>

// Whole megabytes for the room checks: what is needed rounded up, what is
// free rounded down, so that a shortage never reads "benötigt 26 MB, frei 26 MB".
QString MegabyteBenoetigt(qint64 bytes);
QString MegabyteFrei(qint64 bytes);
