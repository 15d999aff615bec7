#include "vistrel/imagesettings/ImageValueTables.h"

#include <QStringList>

namespace vexa::pc {

namespace {

ValueTable labelledByIndex(const QStringList& labels)
{
    ValueTable rows;
    for (int i = 0; i < labels.size(); ++i)
        rows.append({i, labels.at(i)});
    return rows;
}

ValueTable isoRows()
{
    constexpr int kGainSteps = 48;
    ValueTable rows;
    for (int gain = 1; gain <= kGainSteps; ++gain)
        rows.append({gain, QString::number(100 * gain)});
    return rows;
}

}  // namespace

const ValueTable kExposureCompensateTable =
    labelledByIndex({"-3", "-2.7", "-2.3", "-2", "-1.7", "-1.3", "-1", "-0.7", "-0.3", "0", "0.3",
                     "0.7", "1", "1.3", "1.7", "2", "2.3", "2.7", "3"});

const ValueTable kISOTable = isoRows();

const ValueTable kShutterTable{
    {1, "1/6400"}, {2, "1/5000"},   {3, "1/3200"},  {4, "1/2500"},   {5, "1/2000"},
    {6, "1/1600"}, {8, "1/1250"},   {10, "1/1000"}, {13, "1/800"},   {16, "1/640"},
    {20, "1/500"}, {25, "1/400"},   {31, "1/320"},  {42, "1/240"},   {50, "1/200"},
    {63, "1/160"}, {83, "1/120"},   {100, "1/100"}, {125, "1/80"},   {167, "1/60"},
    {200, "1/50"}, {250, "1/40"},   {330, "1/33"},  {400, "1/25"},   {500, "1/20"},
    {667, "1/15"}, {800, "1/12.5"}, {1000, "1/10"}, {1250, "1/8"},   {1600, "1/6.25"},
    {2000, "1/5"}, {2500, "1/4"},   {3300, "1/3"},  {4000, "1/2.5"},
};

}  // namespace vexa::pc
