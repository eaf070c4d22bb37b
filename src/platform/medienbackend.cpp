/*
 * Decides whether a media player can be built here by loading the GStreamer library at run time,
 * starting it, and looking up every element factory listed in kElemente. Meldung supplies the
 * German text to show when Bereit answers false.
 */
#include "medienbackend.h"

#include <QLibrary>
#include <QtGlobal>

namespace {
// What the player, its audio output and a sound file's playback are made of.
const char *const kElemente[] = {
    "input-selector", "queue", "fakesink", "filesrc", "typefind",           // core
    "videoconvert", "decodebin", "uridecodebin", "audioconvert", "audioresample", "volume", // base
    "autoaudiosink",                                                          // good
};

using InitCheck = int (*)(int *, char ***, void **);
using FactoryFind = void *(*)(const char *);
using ObjectUnref = void (*)(void *);
}

bool MedienBackend::Bereit()
{
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    // A back end other than GStreamer named in the environment cannot be checked here, so the
    // answer is yes.
    if (!backend.isEmpty() && backend != "gstreamer")
        return true;
    QLibrary gst(QStringLiteral("gstreamer-1.0"), 0);
    if (!gst.load())
        return false;
    auto init = reinterpret_cast<InitCheck>(gst.resolve("gst_init_check"));
    auto find = reinterpret_cast<FactoryFind>(gst.resolve("gst_element_factory_find"));
    auto unref = reinterpret_cast<ObjectUnref>(gst.resolve("gst_object_unref"));
    // A missing library symbol or a failed gst_init_check counts as not ready.
    if (!init || !find || !unref || !init(nullptr, nullptr, nullptr))
        return false;
    for (const char *name : kElemente) {
        void *factory = find(name);
        // One missing factory is enough for false; each factory that is found is released again at
        // once.
        if (!factory)
            return false;
        unref(factory);
    }
    return true;
}

QString MedienBackend::Meldung()
{
    return QStringLiteral("Musik kann nicht abgespielt werden: Die Wiedergabe-Bausteine (GStreamer) sind nicht "
                          "vollständig installiert!");
}
