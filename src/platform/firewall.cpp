/*
 * Drives the nft command to keep one TCP port rule per name in the input chain of the inet varno
 * table. runNft performs a single nft invocation, with an optional script on standard input.
 * setPort declares the table and chain, lists the chain with handles, then replaces the matching
 * rules in one script. rule reads the same listing to count the rules of a name. listChain is the
 * shared parser of that listing, and g_command holds the program and leading arguments that every
 * call uses.
 */
#include "firewall.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
// Program plus leading arguments; runNft appends its own arguments after these.
QStringList g_command{QStringLiteral("nft")};

// Waits at most 5 s for nft to start and 15 s for it to finish, then kills it. Standard output is
// handed back even when nft fails. The error text is stderr, trimmed, or a generic German text
// when stderr is empty.
bool runNft(const QStringList &args, const QByteArray &input, QString *out, QString *error)
{
    QProcess p;
    p.start(g_command.first(), g_command.mid(1) + args);
    if (!p.waitForStarted(5000)) {
        *error = QStringLiteral("nft kann nicht gestartet werden: ") + p.errorString();
        return false;
    }
    if (!input.isEmpty())
        p.write(input);
    // Closing the write channel gives nft the end of its input, which "-f -" needs before it runs
    // the script.
    p.closeWriteChannel();
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        *error = QStringLiteral("nft antwortet nicht");
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *error = err.isEmpty() ? QStringLiteral("nft ist gescheitert") : err;
        return false;
    }
    return true;
}

// The name goes into an nft script: plain characters only.
bool validName(const QString &name)
{
    // Allows letters, digits, space, underscore, dot and hyphen, 1 to 100 of them. No quote can
    // end the comment string early, and toLatin1 in setPort loses nothing.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9 _.-]{1,100}$"));
    return re.match(name).hasMatch();
}

// Declares the table and an accept-by-default input chain. setPort feeds it before each listing,
// so the chain exists to be listed and added to.
const QByteArray kTable = "table inet varno {\n"
                          "  chain input {\n"
                          "    type filter hook input priority 0; policy accept;\n"
                          "  }\n"
                          "}\n";

// One rule line of the listing: its handle, whether it accepts, whether its comment is exactly the
// name, and whether it is for the given TCP port.
struct Listed
{
    int handle;
    bool accept;
    bool named;
    bool samePort;
};

// Parses "nft -a list chain" output. Only lines ending in "# handle N" count as rules, and the
// chain's own header line is skipped. E.g. 'tcp dport 3050 accept comment "fb" # handle 7' gives
// handle 7, accept, samePort for 3050 and named for "fb". The closing quote keeps "fb" from
// matching "fb2", \b keeps port 80 from matching 8080, and port 0 never sets samePort.
QList<Listed> listChain(const QString &text, const QString &name, int port)
{
    QList<Listed> rules;
    static const QRegularExpression handleRe(QStringLiteral("# handle (\\d+)\\s*$"));
    const QString comment = QStringLiteral("comment \"") + name + QLatin1Char('"');
    const QRegularExpression portRe(QStringLiteral("\\btcp dport %1\\b").arg(port));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = handleRe.match(line);
        if (!m.hasMatch() || line.contains(QLatin1String("chain ")))
            continue;
        rules.append({m.captured(1).toInt(), line.contains(QLatin1String(" accept")), line.contains(comment),
                      port > 0 && portRe.match(line).hasMatch()});
    }
    return rules;
}
}

void Firewall::setCommand(const QStringList &command)
{
    // An empty list restores plain "nft".
    g_command = command.isEmpty() ? QStringList{QStringLiteral("nft")} : command;
}

QStringList Firewall::command() { return g_command; }

bool Firewall::setPort(const QString &name, int port, bool enabled, QString *error)
{
    QString dummy;
    // Lets callers pass no error pointer; messages then go to a local string.
    QString &err = error ? *error : dummy;
    if (!validName(name) || port < 1 || port > 65535) {
        err = QStringLiteral("Ungültige Firewall-Regel");
        return false;
    }
    if (!runNft({QStringLiteral("-f"), QStringLiteral("-")}, kTable, nullptr, &err))
        return false;
    QString listing;
    if (!runNft({QStringLiteral("-a"), QStringLiteral("list"), QStringLiteral("chain"), QStringLiteral("inet"),
                 QStringLiteral("varno"), QStringLiteral("input")},
                {}, &listing, &err))
        return false;
    QByteArray script;
    // Every rule carrying the name or the port is deleted, so earlier duplicates vanish too.
    for (const Listed &r : listChain(listing, name, port))
        if (r.named || r.samePort)
            script += "delete rule inet varno input handle " + QByteArray::number(r.handle) + "\n";
    script += "add rule inet varno input ";
    // A closed rule matches only traffic not arriving on loopback, and drops it.
    script += enabled ? "" : "iifname != \"lo\" ";
    script += "tcp dport " + QByteArray::number(port) + (enabled ? " accept" : " drop");
    script += " comment \"" + name.toLatin1() + "\"\n";
    // One transaction: the old rule goes only when the new one comes.
    return runNft({QStringLiteral("-f"), QStringLiteral("-")}, script, nullptr, &err);
}

bool Firewall::rule(const QString &name, Rule *out, QString *error)
{
    QString dummy;
    QString &err = error ? *error : dummy;
    *out = Rule{};
    QString listing;
    if (!runNft({QStringLiteral("list"), QStringLiteral("tables")}, {}, &listing, &err))
        return false;
    // The table must appear as an exact line of the listing. Without it there are no rules to
    // read, and that is not a failure.
    if (!listing.split(QLatin1Char('\n')).contains(QStringLiteral("table inet varno")))
        return true;
    if (!runNft({QStringLiteral("-a"), QStringLiteral("list"), QStringLiteral("chain"), QStringLiteral("inet"),
                 QStringLiteral("varno"), QStringLiteral("input")},
                {}, &listing, &err))
        return false;
    // Port 0 makes only the name count. enabled ends as the accept flag of the last named rule in
    // listing order.
    for (const Listed &r : listChain(listing, name, 0))
        if (r.named) {
            ++out->count;
            out->enabled = r.accept;
        }
    return true;
}
