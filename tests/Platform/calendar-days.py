#!/usr/bin/python3
# Lists the occurrences of each day of the given calendar files, as an independent reference:
# one JSON object per line, {"day": "YYYY-MM-DD", "uid": ..., "title": ..., "start": ..., "end": ...}
# with Unix seconds; dates are taken at midnight in the given zone.
import datetime, json, sys, zoneinfo
import icalendar, recurring_ical_events

zone = zoneinfo.ZoneInfo(sys.argv[1])
first = datetime.date.fromisoformat(sys.argv[2])
count = int(sys.argv[3])
calendars = [icalendar.Calendar.from_ical(open(path, "rb").read()) for path in sys.argv[4:]]

def seconds(value):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            value = value.replace(tzinfo=zone)
        return value.timestamp()
    return datetime.datetime(value.year, value.month, value.day, tzinfo=zone).timestamp()

for offset in range(count):
    day = first + datetime.timedelta(days=offset)
    start = datetime.datetime(day.year, day.month, day.day, tzinfo=zone)
    end = start + datetime.timedelta(days=1)
    for calendar in calendars:
        for event in recurring_ical_events.of(calendar).between(start, end):
            begin = event["DTSTART"].dt
            finish = event["DTEND"].dt if "DTEND" in event else None
            if finish is None:
                finish = begin + (datetime.timedelta(days=1) if not isinstance(begin, datetime.datetime) else datetime.timedelta(0))
            print(json.dumps({"day": day.isoformat(), "uid": str(event["UID"]), "title": str(event.get("SUMMARY", "")),
                              "start": seconds(begin), "end": seconds(finish)}))
