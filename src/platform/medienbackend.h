#pragma once
#include <QString>

// Whether Qt's media back end can build a player here. Qt's GStreamer back
// end does not check the elements it builds its player from and crashes when
// one is missing, so this asks GStreamer's registry before a player is made.
namespace MedienBackend {
bool Bereit();
// The message when it is not.
QString Meldung();
}
