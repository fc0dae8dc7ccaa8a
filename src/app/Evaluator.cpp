#include "app/Evaluator.h"

#include "app/Station.h"

namespace rufana {

Evaluator::Evaluator(Station& station) : m_station(station) {}

void Evaluator::prepare() {}

void Evaluator::handleServiceLine(const std::string& line)
{
    Q_UNUSED(line);
}

void Evaluator::tmr2_Timer() {}

} // namespace rufana
