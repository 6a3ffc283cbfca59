#include "CapturePolicy/WorkSchedule.hpp"

#include "CapturePolicy/DecodingError.hpp"
#include "Foundation/Json.hpp"

#include <limits>

namespace quorvel {
namespace {

Json intervalJson(const WorkSchedule::Interval& interval)
{
    return { { "start", interval.start }, { "end", interval.end } };
}

int minuteValue(const JsonObjectReader& reader, std::string_view key)
{
    const std::int64_t value = reader.int64(key);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw JsonError(reader.path() + "." + std::string(key) + " is out of range");
    return static_cast<int>(value);
}

WorkSchedule::Interval intervalFrom(const JsonObjectReader& reader)
{
    return { minuteValue(reader, "start"), minuteValue(reader, "end") };
}

WorkSchedule::Day dayFrom(const JsonObjectReader& reader)
{
    WorkSchedule::Day day { reader.boolean("isWorkday"), minuteValue(reader, "start"), minuteValue(reader, "end"), {} };
    const Json& breaks = reader.array("breaks");
    for (std::size_t index = 0; index < breaks.size(); ++index)
        day.breaks.push_back(
            intervalFrom(JsonObjectReader(breaks[index], reader.path() + ".breaks[" + std::to_string(index) + "]")));
    return day;
}

} // namespace

Bytes WorkSchedule::jsonData() const
{
    Json dayList = Json::array();
    for (const Day& day : days) {
        Json breaks = Json::array();
        for (const Interval& pause : day.breaks)
            breaks.push_back(intervalJson(pause));
        dayList.push_back({ { "isWorkday", day.isWorkday }, { "start", day.start }, { "end", day.end },
            { "breaks", std::move(breaks) } });
    }
    return bytesOf(canonicalJson(Json { { "days", std::move(dayList) } }));
}

WorkSchedule WorkSchedule::fromJsonData(ByteView data)
{
    const Json json = parseJson(textOf(data));
    const JsonObjectReader root(json, "workSchedule");
    const Json& dayList = root.array("days");
    std::vector<Day> decoded;
    for (std::size_t index = 0; index < dayList.size(); ++index)
        decoded.push_back(
            dayFrom(JsonObjectReader(dayList[index], "workSchedule.days[" + std::to_string(index) + "]")));
    if (decoded.size() != 7)
        throw DecodingError(DecodingError::Code::dataCorrupted, "days", "요일이 일곱 개가 아니다.");
    WorkSchedule schedule;
    std::move(decoded.begin(), decoded.end(), schedule.days.begin());
    return schedule;
}

} // namespace quorvel
