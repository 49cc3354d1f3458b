#pragma once

// The listing of every field of the clients, policies and instalments, without criteria: the
// largest listing a sample gives, saved as a template of the program folder.

#include "listings/dane_ex.h"
#include "listings/szablon.h"
#include "platform/table/collation.h"

#include <memory>

namespace bench {

inline const QString kAllFields = QStringLiteral("Wszystkie pola klientów, polis i rat");

inline void addAllFieldsTemplate(const QString& programDir) {
    auto collation = std::make_shared<table::Collation>();
    const listings::DaneEx daneEx = listings::DaneEx::load(programDir, collation);
    listings::Definition d;
    for (int i = 0; i < daneEx.size(); ++i) {
        const listings::FieldEntry e = daneEx.entry(i);
        if (e.baza == QLatin1String("kl") || e.baza == QLatin1String("pol") ||
            e.baza == QLatin1String("rata"))
            d.dd.append(e.opis);
    }
    listings::Szablon(programDir).saveAsNew(kAllFields, d);
}

} // namespace bench
