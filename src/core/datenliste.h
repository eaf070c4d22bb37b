#pragma once
#include "core/varnodatmodib.h"
#include "platform/dbanweisung.h"

// Fills a grid's list with a data unit's statement; the engine's error when it
// could not be prepared or run.
DbFehler OeffneListe(VarnoListe *liste, QSqlDatabase db, const QString &sql, const QVariantList &parameter = {});
