#!/usr/bin/python3
# Reads a video file as GStreamer players do (filesrc, qtdemux, the libav H.265 decoder) and
# prints what they would show:
#
#     gst-seek-frames.py <file> <folder> <second>...
#
# First line: {"duration": <seconds as the pipeline reports them, or null>}; then for each second,
# after an accurate seek there, one line {"second": <s>, "pts": <seconds of the picture shown>,
# "width": w, "height": h, "picture": "<folder>/<s>.i420"}, the file holding the picture's planes.
import json, sys
import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstApp", "1.0")
from gi.repository import Gst, GstApp  # noqa: E402

Gst.init(None)
path, folder = sys.argv[1], sys.argv[2]
pipeline = Gst.parse_launch(
    "filesrc name=source ! qtdemux ! avdec_h265 ! appsink name=sink sync=false caps=video/x-raw,format=I420"
)
pipeline.get_by_name("source").set_property("location", path)
sink = pipeline.get_by_name("sink")


def wait_for(state):
    result, current, _ = pipeline.get_state(30 * Gst.SECOND)
    if result == Gst.StateChangeReturn.FAILURE or current != state:
        raise SystemExit(f"the pipeline did not reach {state.value_nick}")


pipeline.set_state(Gst.State.PAUSED)
wait_for(Gst.State.PAUSED)
known, duration = pipeline.query_duration(Gst.Format.TIME)
print(json.dumps({"duration": duration / Gst.SECOND if known else None}), flush=True)

for second in (int(argument) for argument in sys.argv[3:]):
    if not pipeline.seek_simple(Gst.Format.TIME, Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE, second * Gst.SECOND):
        raise SystemExit(f"the seek to {second} s was refused")
    wait_for(Gst.State.PAUSED)
    sample = sink.try_pull_preroll(30 * Gst.SECOND)
    if sample is None:
        raise SystemExit(f"no picture after the seek to {second} s")
    buffer = sample.get_buffer()
    structure = sample.get_caps().get_structure(0)
    picture = f"{folder}/{second}.i420"
    with open(picture, "wb") as out:
        out.write(buffer.extract_dup(0, buffer.get_size()))
    print(json.dumps({
        "second": second,
        "pts": buffer.pts / Gst.SECOND,
        "width": structure.get_value("width"),
        "height": structure.get_value("height"),
        "picture": picture,
    }), flush=True)

pipeline.set_state(Gst.State.NULL)
