/*
 * Builds one ReceivedAlarm per received line, whether it comes from the decoder service, from the
 * serial box or from the station itself. Each builder stamps the source, the time and the raw
 * line. It takes the kind and the display lines from the matching formatter and, when the
 * formatter asks for one, records the automatic answer. PassGate then reads the finished message
 * and fills shown with the lines that pass the output gate.
 */
#include "evaluation/ReceivedAlarm.h"

#include "evaluation/FmsMessage.h"

namespace rufana::evaluation {

ReceivedAlarm ReceiveServiceLine(std::string_view line, const FormatContext& context)
{
    ReceivedAlarm alarm;
    alarm.source = AlarmSource::DecoderService;
    alarm.time = context.now;
    alarm.raw = std::string(LineBody(line));
    // The formatter gets the body without its line end, the same text that is kept as raw.
    alarm.message = FormatServiceLine(alarm.raw, context);
    alarm.kind = alarm.message.kind;
    alarm.channel = alarm.message.channel;
    // The encoder answers the identifier the telegram carried; the display
    // line keeps the time it was received.
    if (alarm.message.answerIdentifier)
        alarm.answer = AutomaticAnswer{AutomaticAnswer::Route::SoundCard, alarm.raw};
    return alarm;
}

ReceivedAlarm ReceiveBoxLine(const BoxLine& line, const FormatContext& context)
{
    ReceivedAlarm alarm;
    alarm.source = AlarmSource::SerialBox;
    alarm.time = context.now;
    alarm.raw = std::string(LineBody(line.text));
    // alarm.channel comes from the box line in every case; in the formatter cases message.channel
    // is whatever the formatter set.
    alarm.channel = line.channel;
    switch (line.kind) {
    case BoxLineKind::Squelch:
        // A squelch report keeps the message's default kind and adds no display lines, so PassGate
        // shows nothing for it.
        alarm.message.edRX = alarm.raw;
        break;
    case BoxLineKind::ShortText:
    case BoxLineKind::ShortTextConfirmation:
        alarm.message.kind = MessageKind::ShortText;
        alarm.message.edRX = alarm.raw;
        alarm.message.channel = line.channel;
        alarm.message.lines = BoxShortTextLines(line, context.now);
        break;
    case BoxLineKind::Fms:
        alarm.message = FormatBoxFms(line.text, line.channel, context);
        break;
    case BoxLineKind::ToneCall:
        alarm.message = FormatBoxToneCall(line, context);
        break;
    case BoxLineKind::FiveTone:
        alarm.message = FormatBoxFiveTone(line, context);
        break;
    }
    alarm.kind = alarm.message.kind;
    // The box answers on the channel it heard the telegram on.
    if (alarm.message.boxAnswerCommand)
        alarm.answer =
            AutomaticAnswer{AutomaticAnswer::Route::Box, *alarm.message.boxAnswerCommand};
    return alarm;
}

ReceivedAlarm StationAlarm(std::vector<DisplayLine> lines, const LocalDateTime& now)
{
    ReceivedAlarm alarm;
    alarm.source = AlarmSource::Station;
    alarm.kind = MessageKind::Station;
    alarm.time = now;
    alarm.message.kind = MessageKind::Station;
    // With no lines, raw stays empty and the channel stays kNoChannel.
    if (!lines.empty()) {
        alarm.raw = lines.front().text;
        alarm.channel = lines.front().channel;
        alarm.message.channel = alarm.channel;
    }
    alarm.message.lines = std::move(lines);
    return alarm;
}

void PassGate(ReceivedAlarm& alarm, const SourceSwitches& sources, bool alarmSound)
{
    // The date at the moment of receiving names the files: the first alarm
    // after midnight opens the new day's logs.
    const std::string yymmdd = alarm.time.yymmdd();
    // Cleared first, so running the gate again replaces the earlier result instead of adding to
    // it.
    alarm.shown.clear();
    for (const DisplayLine& line : alarm.message.lines) {
        GateDecision decision =
            OutputGate(line, sources, alarmSound, yymmdd, alarm.message.extraText);
        if (decision.output)
            alarm.shown.push_back(std::move(decision));
    }
}

} // namespace rufana::evaluation
