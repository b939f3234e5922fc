#pragma once
// The update server's answer read with MSXML 6 into the core's small element tree: no DTDs,
// no external resources, bounded in depth, element count and text length.
#include <optional>
#include <string>

#include "update/update_answer.h"

namespace tv {

// COM must be initialised on the calling thread. Nullopt for anything that is not a
// well-formed document within the limits.
std::optional<XmlElement> ParseAnswerXml(const std::string& bytes);

}  // namespace tv
