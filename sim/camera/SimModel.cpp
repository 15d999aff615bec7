#include "sim/camera/SimModel.h"

#include "sim/SimText.h"

#include <array>

namespace vexa::pc::sim {

namespace {

// Product codes 2 "Kalven_vuro_2P" and 4 "Kalven_sela"; platforms 2 "Hi3516DV300",
// 4 "SSC336Q", 5 "SSC339G", 6 "SSC359G". The unknown product is a Vuro board on a platform the
// application does not know yet, sold under its own product id.
constexpr std::array<SimModel, 5> kModels{{
    {"vuro", "KALVEN Vuro", 0x0101, 2, 0, 2, 0, 1, "1.3.8.15", "KVUR", SimStatusLayout::Vuro, 100,
     200},
    {"vuro4k", "KALVEN Vuro4K", 0x0102, 2, 0, 5, 0, 2, "2.0.4.31", "KVU4", SimStatusLayout::Vuro,
     100, 400},
    {"sela", "KALVEN Sela", 0x0201, 4, 0, 4, 0, 1, "1.1.6.9", "KSEL", SimStatusLayout::Sela, 100,
     200},
    {"sela4k", "KALVEN Sela4K", 0x0202, 4, 0, 5, 0, 2, "2.1.0.3", "KSE4", SimStatusLayout::Sela,
     100, 400},
    {"unknown", "KALVEN Camera", 0x0F00, 2, 1, 6, 1, 3, "0.9.0.1", "KUNK", SimStatusLayout::Vuro, 0,
     100},
}};

}  // namespace

const SimModel* SimModel::find(const QString& name)
{
    for (const SimModel& model : kModels) {
        if (name == QLatin1String(model.name))
            return &model;
    }
    return nullptr;
}

QStringList SimModel::names()
{
    return simNamesOf(kModels);
}

}  // namespace vexa::pc::sim
