/*
 * Works out the look and the quality in force by trying their sources in order, and converts
 * quality levels to and from their names.
 */
#include "engine/render/render_settings.h"

#include <algorithm>

#include "engine/platform/preference_store.h"

namespace eng {

const char* qualityName(RenderQuality q) {
  switch (q) {
    case RenderQuality::Low:
      return "low";
    case RenderQuality::Medium:
      return "medium";
    case RenderQuality::High:
      break;
  }
  return "high";
}

// Compares with qualityName's own texts, case included, so the two directions cannot disagree;
// `out` keeps its value on false.
bool parseQuality(std::string_view text, RenderQuality& out) {
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
    if (text == qualityName(q)) {
      out = q;
      return true;
    }
  return false;
}

const Look& RenderSettings::activeLook() const {
  if (!look.empty()) return findLook(look);
  if (skybox && !skybox->look.empty()) return findLook(skybox->look);
  return findLook("day");
}

RenderQuality RenderSettings::activeQuality(const PreferenceStore* prefs) const {
  // A stored number outside the enum is pulled to the nearest level before the cast: 7 becomes 2
  // (High), -1 becomes 0 (Low).
  if (qualityFromPreference && prefs && prefs->has(kQualityKey))
    return static_cast<RenderQuality>(std::clamp(prefs->get(kQualityKey), 0, 2));
  return quality;
}

void RenderSettings::setQuality(RenderQuality q, PreferenceStore* prefs) {
  quality = q;
  if (prefs) prefs->set(kQualityKey, static_cast<int>(q));
}

}  // namespace eng
