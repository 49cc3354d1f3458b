#pragma once

#include <QString>

// The code conventions of the agency's tables: an entry's code is the front of its name field,
// marker rows carry an asterisk, motor kinds begin with "10" or "20".
namespace data {

inline constexpr int kCompanyCodeLength = 3; // tub.nazwa1
inline constexpr int kKindCodeLength = 6;    // rodz.rodzaje
inline constexpr int kAgentCodeLength = 2;   // agen.nazwa

// The code at the front of a name, untrimmed (a marker row's code keeps its asterisk).
inline QString companyCode(const QString& nazwa1) {
    return nazwa1.left(kCompanyCodeLength);
}
inline QString kindCode(const QString& rodzaje) {
    return rodzaje.left(kKindCodeLength);
}
inline QString agentCode(const QString& nazwa) {
    return nazwa.left(kAgentCodeLength);
}

// Motor insurance: kind codes beginning with "10" or "20".
inline constexpr const char* kMotorKindPrefixes[] = {"10", "20"};
inline bool isMotorKind(QStringView kind) {
    for (const char* prefix : kMotorKindPrefixes) {
        if (kind.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The all-row of a dictionary: its name begins with a blank and an asterisk.
inline bool isAllRow(QStringView name) {
    return name.startsWith(QLatin1String(" *"));
}

// A row whose name holds an asterisk anywhere is no company, kind or agent.
inline bool isMarkerRow(QStringView name) {
    return name.contains(QLatin1Char('*'));
}

// Agents whose name begins with two asterisks are never offered.
inline bool isNeverOffered(QStringView agentName) {
    return agentName.startsWith(QLatin1String("**"));
}

// The policy key: tu + rodz + ser + pol + rek joined without separators.
inline QString policyKey(const QString& tu, const QString& rodz, const QString& ser,
                         const QString& pol, const QString& rek) {
    return tu + rodz + ser + pol + rek;
}

} // namespace data
