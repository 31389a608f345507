#include "CheckThresholdsFile.h"

#include "check/CheckLimits.h"
#include "NtripUrl.h"

#include <cctype>
#include <cstdio>
#include <QFile>
#include <toml++/toml.h>

namespace {

class TFileReader {
public:
    explicit TFileReader(std::string origin) : origin_(std::move(origin)) {}

    [[noreturn]] void Refuse(const toml::source_region& where, const std::string& what) const {
        throw EUsageError(origin_ + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column) +
                          ": " + what);
    }

    // The keys of one table but the one named skipped, each checked by setting it on limits of its own.
    TLimitSettings Settings(const toml::table& table, std::string_view skipped = {}) const {
        TLimitSettings settings;
        TLimits scratch;
        for (const auto& [key, node] : table) {
            const std::string name(key.str());
            if (name == skipped) continue;
            if (node.is_table())
                Refuse(key.source(), "unknown table [" + name + "]: thresholds go at the top of the file, or in " +
                                         "[receiver.\"PORT\"] tables for one receiver");
            if (name == NtripKey) {
                settings.emplace_back(name, Caster(node));
                continue;
            }
            if (name != "talkers" && !FindLimitRow(name)) Refuse(key.source(), "unknown threshold \"" + name + "\"");
            const std::string value = Value(name, node);
            try {
                scratch.Set(name, value);
            } catch (const EUsageError& error) {
                Refuse(node.source(), error.what());
            }
            settings.emplace_back(name, value);
        }
        return settings;
    }

private:
    // A caster's name with its mountpoint, or "off".
    std::string Caster(const toml::node& node) const {
        if (const auto* flag = node.as_boolean(); flag && !flag->get()) return "off";
        const auto* text = node.as_string();
        if (!text)
            Refuse(node.source(), "ntrip needs a caster's name, as \"ntrip://HOST:2101/MOUNTPOINT\", or \"off\"");
        if (text->get() == "off") return "off";
        try {
            RequireMountpoint(ParseNtripUrl(QString::fromStdString(text->get())));
        } catch (const ENtripError& error) {
            Refuse(node.source(), error.what());
        }
        return text->get();
    }

    // The value as the command line writes it; "off" for the string "off" or false.
    std::string Value(const std::string& key, const toml::node& node) const {
        if (const auto* text = node.as_string(); text && text->get() == "off") return "off";
        if (const auto* flag = node.as_boolean(); flag && !flag->get()) return "off";
        if (key == "talkers") {
            const toml::array* list = node.as_array();
            std::string talkers;
            for (const toml::node& each : list ? *list : toml::array{}) {
                if (!each.is_string()) Refuse(each.source(), "talkers needs a list of talkers, as [\"GP\", \"GL\"]");
                talkers += (talkers.empty() ? "" : ",") + each.as_string()->get();
            }
            if (!list) Refuse(node.source(), "talkers needs a list of talkers, as [\"GP\", \"GL\"], or \"off\"");
            return talkers.empty() ? "off" : talkers;
        }
        const TLimitRow& row = *FindLimitRow(key);
        char number[32];
        if (const auto* whole = node.as_integer())
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(whole->get()));
        else if (const auto* real = node.as_floating_point())
            std::snprintf(number, sizeof number, "%.17g", real->get());
        else if (const auto* text = node.as_string())
            Refuse(node.source(), LimitNeeds(row) + ", not the text \"" + text->get() + "\"");
        else
            Refuse(node.source(), LimitNeeds(row));
        return number;
    }

    std::string origin_;
};

} // namespace

TThresholdsFile ReadThresholdsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EUsageError("cannot read the thresholds file " + path.toStdString() + ": " +
                          file.errorString().toStdString());
    const QByteArray text = file.readAll();
    const std::string origin = path.toStdString();
    const TFileReader reader(origin);
    toml::table document;
    try {
        document = toml::parse(std::string_view(text.constData(), std::size_t(text.size())), origin);
    } catch (const toml::parse_error& error) {
        std::string what(error.description());
        if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
        reader.Refuse(error.source(), what);
    }

    TThresholdsFile thresholds;
    thresholds.Common = reader.Settings(document, "receiver");
    if (const toml::node* node = document.get("receiver")) {
        const toml::table* receivers = node->as_table();
        if (!receivers) reader.Refuse(node->source(), "receiver holds tables, as [receiver.\"ttyUSB1\"]");
        for (const auto& [port, table] : *receivers) {
            if (!table.is_table())
                reader.Refuse(port.source(), "receiver." + std::string(port.str()) +
                                                 " is a table of thresholds, as [receiver.\"ttyUSB1\"]");
            thresholds.Receivers.emplace_back(std::string(port.str()), reader.Settings(*table.as_table()));
        }
    }
    return thresholds;
}
