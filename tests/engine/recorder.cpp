/*
 * Binds string names to the recorder's two fields and three of its methods.
 */
#include "recorder.h"

ENG_COMPONENT_NAMED(test::Recorder, "Recorder") {
  t.field("id", &test::Recorder::id);
  t.field("value", &test::Recorder::value);
  t.op("ping", &test::Recorder::ping);
  t.op("setValue", &test::Recorder::setValue);
  t.op("fail", &test::Recorder::fail);
}
