#!/usr/bin/env python3
"""Decode quality of rufana-decoder against multimon-ng on the same recordings.

Builds a test set from the station's own signals (rufana-encode: five-tone in
every set with a +-2 % frequency offset, FMS telegrams) and POCSAG at 512,
1200 and 2400 baud (alphanumeric, and numeric at 1200) from the generator below, adds white noise at SNRs from -3 to 20 dB (signal power
over the noise power in the whole 0-11 kHz band at 22050 Hz), and counts the
messages each decoder gets right. Then false decodes on white noise and on
German speech (espeak-ng), and the CPU that rufana-decoder needs for two
channels in real time.

A radio channel's impairments, alone and combined (--channel): the
receiver's audio path (band-pass 300-3000 Hz for signal and noise, the noise
white before a 750 us de-emphasis, so it is shaped as a receiver's
discriminator noise is; SNR after the receiver), mains hum (50 Hz with its
150 and 250 Hz harmonics at half and a quarter amplitude) 0, 6 and 10 dB
below the signal, a sender whose clock is 1.5 % fast or slow, hard clipping
at half the signal's amplitude, German speech 10 dB below the signal
underneath, and input rates of 8000, 44100 and 48000 Hz. Then the false
decodes in receiver-shaped noise as well as white noise.

Usage: bench/decoder_quality.py BIN_DIR [--trials N] [--noise-minutes M]
       [--speech-minutes M] [--cpu-seconds S] [--only KIND,...]
       [--channel [CONDITION,...]] [--channel-snrs LIST]
BIN_DIR holds rufana-decoder and rufana-encode (build/release/bin).
Needs sox, multimon-ng and, for the speech part, espeak-ng
(apt-get install sox multimon-ng espeak-ng).
"""
import argparse
import array
import math
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import wave

RATE = 22050
SETS = ["ZVEI1", "ZVEI2", "ZVEI3", "CCIR", "EEA"]


def sh(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw)


def to_samples(path):
    """Any WAV as 16-bit mono at 22050 Hz, through sox."""
    raw = sh(["sox", "-V1", path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
              "-r", str(RATE), "-"]).stdout
    a = array.array("h")
    a.frombytes(raw)
    return [x / 32768.0 for x in a]


def pcm(samples):
    return array.array("h", (max(-32768, min(32767, int(x * 32768))) for x in samples)).tobytes()


def write_wav(path, samples, channels=1):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm(samples))


def write_wav_chunks(path, chunks):
    """A long mono file written piece by piece, so it never sits in memory."""
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        for chunk in chunks:
            w.writeframes(pcm(chunk))


# --- POCSAG generator (the same coding as tests/support/PocsagGenerator) ---
def bch(data21):
    rem = data21 << 10
    for bit in range(30, 9, -1):
        if rem & (1 << bit):
            rem ^= 0x769 << (bit - 10)
    word = (data21 << 10) | rem
    return (word << 1) | (bin(word).count("1") & 1)


NUMERIC = {str(d): d for d in range(10)}
NUMERIC.update({"U": 0xB, " ": 0xC, "-": 0xD, "]": 0xE, "[": 0xF})


def pocsag(ric, function, text, baud=1200):
    """Function 0 sends the text as numeric, the others as alphanumeric."""
    bits = []
    if function == 0:
        for ch in text:
            bits += [(NUMERIC[ch] >> i) & 1 for i in range(4)]
        while len(bits) % 20:
            bits += [(0xC >> i) & 1 for i in range(4)]
    else:
        for ch in text:
            bits += [(ord(ch) >> i) & 1 for i in range(7)]
    while len(bits) % 20:
        bits.append(0)
    words = [0x7A89C197] * ((ric & 7) * 2) + [bch(((ric >> 3) << 2) | function)]
    for i in range(0, len(bits), 20):
        v = 0
        for b in bits[i:i + 20]:
            v = (v << 1) | b
        words.append(bch((1 << 20) | v))
    words.append(0x7A89C197)
    while len(words) % 16:
        words.append(0x7A89C197)
    out = [1, 0] * 288
    for b in range(0, len(words), 16):
        for w in [0x7CD215D8] + words[b:b + 16]:
            out += [(w >> i) & 1 for i in range(31, -1, -1)]
    samples, due = [], 0.0
    for bit in out:
        due += RATE / baud
        n = int(due)
        due -= n
        samples += [-0.25 if bit else 0.25] * n
    return samples


# --- test set ---
class Signal:
    def __init__(self, samples, expect):
        self.samples = samples
        self.expect = expect  # what a correct decode reports


def five_tone(bin_dir, tmp, set_name, rnd, offset=False):
    code = "".join(rnd.choice("0123456789") for _ in range(5))
    offset = rnd.choice(["-20", "20"]) if offset else "0"
    path = os.path.join(tmp, "ft.wav")
    sh([os.path.join(bin_dir, "rufana-encode"), "fivetone", "--code", code, "--set", set_name,
        "--offset", offset, "-o", path])
    return Signal(to_samples(path), code)


def fms(bin_dir, tmp, rnd):
    ident = "6" + "".join(rnd.choice("0123456789") for _ in range(7))
    status = rnd.choice("0123456789")
    path = os.path.join(tmp, "fms.wav")
    sh([os.path.join(bin_dir, "rufana-encode"), "fms", "--id", ident, "--status", status, "-o",
        path])
    return Signal(to_samples(path), ident + status)


def pocsag_signal(rnd, baud, numeric=False):
    ric = rnd.randrange(8, 2097151)
    if numeric:
        text = "%d-%d" % (rnd.randrange(100, 999), rnd.randrange(1000, 99999))
        return Signal(pocsag(ric, 0, text, baud), "%07d:%s" % (ric, text))
    text = "Einsatz %d" % rnd.randrange(1000, 9999)
    return Signal(pocsag(ric, 3, text, baud), "%07d:%s" % (ric, text))


def with_noise(signals, snr_db, rnd, gap=2.0):
    """The signals one after another with gaps, and white noise over all."""
    out = []
    power = sum(sum(x * x for x in s.samples) / len(s.samples) for s in signals) / len(signals)
    sigma = math.sqrt(power / 10 ** (snr_db / 10))
    for s in signals:
        out += [0.0] * int(0.5 * RATE) + s.samples + [0.0] * int(gap * RATE)
    g = rnd.gauss
    return [x + g(0, sigma) for x in out]


# --- a radio channel's impairments ---
class Biquad:
    """RBJ high- or low-pass section."""

    def __init__(self, high, fc, q):
        w = 2 * math.pi * fc / RATE
        c, al = math.cos(w), math.sin(w) / (2 * q)
        a0 = 1 + al
        k = (1 + c) / 2 if high else (1 - c) / 2
        self.b = (k / a0, (-2 * k if high else 2 * k) / a0, k / a0)
        self.a = (-2 * c / a0, (1 - al) / a0)

    def run(self, xs):
        b0, b1, b2 = self.b
        a1, a2 = self.a
        z1 = z2 = 0.0
        out = []
        for x in xs:
            y = b0 * x + z1
            z1 = b1 * x - a1 * y + z2
            z2 = b2 * x - a2 * y
            out.append(y)
        return out


def band_pass(xs):
    """The receiver's audio filter: fourth-order Butterworth, 300-3000 Hz."""
    for high, fc in ((True, 300), (False, 3000)):
        for q in (0.5412, 1.3066):
            xs = Biquad(high, fc, q).run(xs)
    return xs


def de_emphasis(xs, tau=750e-6):
    a = math.exp(-1 / (RATE * tau))
    y, out = 0.0, []
    for x in xs:
        y = a * y + (1 - a) * x
        out.append(y)
    return out


def power(xs):
    return sum(x * x for x in xs) / max(1, len(xs))


def sender_offset(samples, factor):
    """A sender whose clock runs factor times fast: tones and bits alike."""
    n = int(len(samples) / factor)
    out = []
    for i in range(n):
        t = i * factor
        k = int(t)
        f = t - k
        a = samples[k] if k < len(samples) else 0.0
        b = samples[k + 1] if k + 1 < len(samples) else 0.0
        out.append(a + (b - a) * f)
    return out


CONDITIONS = {
    "clean": {},
    "receiver": {"receiver": True},
    "hum 0 dB": {"hum": 0},
    "hum -6 dB": {"hum": -6},
    "hum -10 dB": {"hum": -10},
    "sender +1.5 %": {"offset": 1.015},
    "sender -1.5 %": {"offset": 0.985},
    "clipped": {"clip": True},
    "speech -10 dB": {"speech": -10},
    "8000 Hz": {"rate": 8000},
    "44100 Hz": {"rate": 44100},
    "48000 Hz": {"rate": 48000},
    "all combined": {"receiver": True, "hum": -10, "offset": 1.015, "clip": True,
                     "speech": -10, "rate": 48000},
}


def on_channel(signals, snr_db, rnd, condition, tmp, speech_track=None, gap=2.0):
    """The signals through a radio channel; the path of a WAV at the channel's input rate."""
    factor = condition.get("offset")
    track = []
    for s in signals:
        samples = sender_offset(s.samples, factor) if factor else s.samples
        track += [0.0] * int(0.5 * RATE) + samples + [0.0] * int(gap * RATE)
    p = sum(power(s.samples) for s in signals) / len(signals)
    g = rnd.gauss
    if condition.get("receiver"):
        track = band_pass(track)
        noise = band_pass(de_emphasis([g(0, 1) for _ in track]))
        k = math.sqrt(p / 10 ** (snr_db / 10) / power(noise))
        out = [x + k * n for x, n in zip(track, noise)]
    else:
        sigma = math.sqrt(p / 10 ** (snr_db / 10))
        out = [x + g(0, sigma) for x in track]
    if "speech" in condition and speech_track:
        k = math.sqrt(p * 10 ** (condition["speech"] / 10) / power(speech_track))
        out = [x + k * speech_track[i % len(speech_track)] for i, x in enumerate(out)]
    if "hum" in condition:
        a = math.sqrt(2 * p * 10 ** (condition["hum"] / 10) / (1 + 0.25 + 0.0625))
        w = 2 * math.pi * 50 / RATE
        out = [x + a * (math.sin(w * i) + 0.5 * math.sin(3 * w * i + 1) +
                        0.25 * math.sin(5 * w * i + 2)) for i, x in enumerate(out)]
    if condition.get("clip"):
        level = 0.5 * math.sqrt(2 * p)
        out = [max(-level, min(level, x)) for x in out]
    wav = os.path.join(tmp, "channel.wav")
    write_wav(wav, out)
    rate = condition.get("rate")
    if rate:
        converted = os.path.join(tmp, "channel-%d.wav" % rate)
        sh(["sox", "-V1", wav, "-r", str(rate), converted])
        wav = converted
    return wav


# --- decoders ---
def run_rufana(bin_dir, wav, channel0, tmp):
    conf = os.path.join(tmp, "decoder.conf")
    with open(conf, "w") as f:
        f.write("user = u\npassword = p\nchannel0 = %s\nchannel1 = off\n" % channel0)
    out = sh([os.path.join(bin_dir, "rufana-decoder"), "--listen", "127.0.0.1:0", "--config",
              conf, "--input", wav, "--fast", "--print"]).stdout.decode("latin-1")
    found = []
    for line in out.splitlines():
        f = line.split("  ")[0].split(":")
        if f[0] == "300":
            found.append(f[3])
        elif f[0] == "310":
            found.append(f[3] + f[4])
        elif f[0] == "320":
            found.append(f[3] + ":" + bytes.fromhex(f[5]).decode("latin-1"))
    return found


def run_multimon(wav, demod):
    raw = sh(["sox", "-V1", wav, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1", "-r",
              str(RATE), "-", "pad", "0", "0.5"]).stdout
    out = sh(["multimon-ng", "-q", "-c", "-a", demod, "-t", "raw", "-"],
             input=raw).stdout.decode("latin-1")
    found = []
    for line in out.splitlines():
        m = re.match(r"^(ZVEI\d|CCIR|EEA): (\w+)", line)
        if m:
            digits = ""
            for c in m.group(2):
                digits += digits[-1] if c == "E" and digits else c
            found.append(digits)
            continue
        m = re.match(r"^FMS: ([0-9a-f]{12}) .*CRC correct", line)
        if m and "AFTER SWAPPING" not in line:
            h = m.group(1)[::-1].upper()
            found.append(h[:9])
            continue
        m = re.match(r"^POCSAG\d+: Address: +(\d+) +Function: \d(?: +(?:Alpha|Numeric): +(.*))?",
                     line)
        if m:
            text = (m.group(2) or "").rstrip().replace("<NUL>", "")
            found.append("%07d:%s" % (int(m.group(1)), text))
    return found


def score(found, expected):
    """Correct decodes and false ones."""
    left = list(expected)
    right = 0
    wrong = 0
    for f in found:
        if f not in left:
            print("  unexpected: %s (expected %s)" % (f, expected), file=sys.stderr)
        if f in left:
            left.remove(f)
            right += 1
        else:
            wrong += 1
    return right, wrong


def rates(bin_dir, trials, tmp, rnd, only):
    kinds = [(s, s, s) for s in SETS] + [(s + " +-2%", s, s) for s in ("ZVEI1", "CCIR")]
    kinds += [("FMS", "FMS", "FMSFSK")]
    kinds += [("POCSAG%d" % b, "POCSAG%d" % b, "POCSAG%d" % b) for b in (512, 1200, 2400)]
    kinds += [("POCSAG1200 num", "POCSAG1200", "POCSAG1200")]
    if only:
        kinds = [k for k in kinds if k[0] in only]
    table = {}
    for kind, channel0, demod in kinds:
        for snr in range(-3, 21):
            if channel0 in SETS:
                signals = [five_tone(bin_dir, tmp, channel0, rnd, offset=kind != channel0)
                           for _ in range(trials)]
            elif kind == "FMS":
                signals = [fms(bin_dir, tmp, rnd) for _ in range(trials)]
            else:
                baud = int(channel0[6:])
                signals = [pocsag_signal(rnd, baud, kind.endswith("num"))
                           for _ in range(trials)]
            wav = os.path.join(tmp, "set.wav")
            write_wav(wav, with_noise(signals, snr, rnd))
            expected = [s.expect for s in signals]
            ours = score(run_rufana(bin_dir, wav, channel0, tmp), expected)
            theirs = score(run_multimon(wav, demod), expected)
            table[(kind, snr)] = (ours, theirs)
            print("%-10s %3d dB  rufana-decoder %2d/%d (%d false)  multimon-ng %2d/%d (%d false)"
                  % (kind, snr, ours[0], trials, ours[1], theirs[0], trials, theirs[1]),
                  file=sys.stderr, flush=True)
    return kinds, table


# Signal kinds of the channel table: (name, channel0 setting, multimon-ng demodulator).
CHANNEL_KINDS = {
    "FMS": ("FMS", "FMSFSK"),
    "ZVEI1": ("ZVEI1", "ZVEI1"),
    "POCSAG512": ("POCSAG512", "POCSAG512"),
    "POCSAG1200": ("POCSAG1200", "POCSAG1200"),
    "POCSAG2400": ("POCSAG2400", "POCSAG2400"),
}


def make_signals(bin_dir, tmp, rnd, kind, trials):
    if kind in SETS:
        return [five_tone(bin_dir, tmp, kind, rnd) for _ in range(trials)]
    if kind == "FMS":
        return [fms(bin_dir, tmp, rnd) for _ in range(trials)]
    baud = int(kind[len("POCSAG"):])
    return [pocsag_signal(rnd, baud) for _ in range(trials)]


def channel_rates(bin_dir, trials, tmp, rnd, conditions, kinds, snrs, speech_track):
    """Decode rate per condition, kind and SNR: {(condition, kind, snr): (ours, theirs)}."""
    table = {}
    for name in conditions:
        for kind in kinds:
            channel0, demod = CHANNEL_KINDS[kind]
            for snr in snrs:
                signals = make_signals(bin_dir, tmp, rnd, kind, trials)
                wav = on_channel(signals, snr, rnd, CONDITIONS[name], tmp, speech_track)
                expected = [s.expect for s in signals]
                ours = score(run_rufana(bin_dir, wav, channel0, tmp), expected)
                theirs = score(run_multimon(wav, demod), expected)
                table[(name, kind, snr)] = (ours, theirs)
                print("%-14s %-10s %3d dB  rufana-decoder %2d/%d (%d false)  multimon-ng "
                      "%2d/%d (%d false)" % (name, kind, snr, ours[0], trials, ours[1], theirs[0],
                                             trials, theirs[1]), file=sys.stderr, flush=True)
    return table


def print_channel_table(table, conditions, kinds, snrs, trials):
    print("\n## On a radio channel, %d messages per cell: rufana-decoder / multimon-ng\n"
          % trials)
    print("| condition | kind | " + " | ".join("%d dB" % s for s in snrs) + " | all | false |")
    print("|---|---|" + "---:|" * (len(snrs) + 2))
    for name in conditions:
        for kind in kinds:
            cells = [table[(name, kind, snr)] for snr in snrs]
            right = (sum(c[0][0] for c in cells), sum(c[1][0] for c in cells))
            wrong = (sum(c[0][1] for c in cells), sum(c[1][1] for c in cells))
            print("| %s | %s | %s | %d / %d | %d / %d |" % (
                name, kind, " | ".join("%d / %d" % (c[0][0], c[1][0]) for c in cells),
                right[0], right[1], wrong[0], wrong[1]))
    reported = sum(v[0][0] + v[0][1] for v in table.values())
    theirs = sum(v[1][0] + v[1][1] for v in table.values())
    wrong = (sum(v[0][1] for v in table.values()), sum(v[1][1] for v in table.values()))
    print("\nWrong messages: rufana-decoder %d of %d reported (%.2f %%), multimon-ng %d of %d "
          "(%.2f %%)" % (wrong[0], reported, 100.0 * wrong[0] / max(1, reported), wrong[1],
                         theirs, 100.0 * wrong[1] / max(1, theirs)))


def receiver_noise(minutes, tmp, rnd):
    """Noise as a receiver's audio path leaves it, at 22050 Hz."""
    wav = os.path.join(tmp, "receiver-noise.wav")
    g = rnd.gauss
    state = {"y": 0.0}
    a = math.exp(-1 / (RATE * 750e-6))
    sections = [Biquad(h, fc, q) for h, fc in ((True, 300), (False, 3000))
                for q in (0.5412, 1.3066)]
    zs = [[0.0, 0.0] for _ in sections]

    def chunk():
        out = []
        y = state["y"]
        for _ in range(RATE):
            y = a * y + (1 - a) * g(0, 1)
            x = y
            for sec, z in zip(sections, zs):
                v = sec.b[0] * x + z[0]
                z[0] = sec.b[1] * x - sec.a[0] * v + z[1]
                z[1] = sec.b[2] * x - sec.a[1] * v
                x = v
            out.append(x * 2.4)  # about 0.25 rms
        state["y"] = y
        return out

    write_wav_chunks(wav, (chunk() for _ in range(int(minutes * 60))))
    return wav


def false_decodes(bin_dir, wav, tmp):
    result = {}
    for s in SETS:
        result[s] = (len(run_rufana(bin_dir, wav, s, tmp)), len(run_multimon(wav, s)))
    result["FMS"] = (len(run_rufana(bin_dir, wav, "FMS", tmp)), len(run_multimon(wav, "FMSFSK")))
    result["POCSAG"] = (len(run_rufana(bin_dir, wav, "POCSAG512 POCSAG1200 POCSAG2400", tmp)),
                        sum(len(run_multimon(wav, d))
                            for d in ("POCSAG512", "POCSAG1200", "POCSAG2400")))
    return result


def speech(minutes, tmp):
    text = ("Hier spricht die Leitstelle. Einsatz für die Feuerwehr, Brand in einem "
            "Wohnhaus in der Hauptstraße dreiundzwanzig. Rettungswagen zwei und Notarzt "
            "fahren mit Sonderrechten. Bitte Status drei melden, wenn ausgerückt. ")
    path = os.path.join(tmp, "speech1.wav")
    sh(["espeak-ng", "-v", "de", "-w", path, text * 4])
    one = to_samples(path)
    repeats = int(minutes * 60 * RATE / len(one)) + 1
    wav = os.path.join(tmp, "speech.wav")
    write_wav_chunks(wav, (one for _ in range(repeats)))
    return wav


def cpu(bin_dir, seconds, tmp, rnd, rate=48000):
    """CPU of rufana-decoder for two channels in real time at a sound card's
    rate, every decoder on."""
    signals = [five_tone(bin_dir, tmp, "ZVEI1", rnd) for _ in range(3)]
    left = with_noise(signals, 10, rnd, gap=5.0)
    right = [x * 0.5 for x in left]
    frames = min(len(left), len(right))
    need = int(seconds * RATE)
    stereo = []
    i = 0
    while len(stereo) < 2 * need:
        stereo += [left[i % frames], right[i % frames]]
        i += 1
    slow = os.path.join(tmp, "cpu-22050.wav")
    write_wav(slow, stereo, channels=2)
    wav = os.path.join(tmp, "cpu.wav")
    sh(["sox", "-V1", slow, "-r", str(rate), wav])
    conf = os.path.join(tmp, "cpu.conf")
    with open(conf, "w") as f:
        f.write("user = u\npassword = p\n")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    sh([os.path.join(bin_dir, "rufana-decoder"), "--listen", "127.0.0.1:0", "--config", conf,
        "--input", wav])
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    used = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return used, wall


def print_rate_table(kinds, table, trials):
    print("## Decode rate, %d messages per cell: rufana-decoder / multimon-ng\n" % trials)
    print("| SNR dB | " + " | ".join(k for k, _, _ in kinds) + " |")
    print("|---:|" + "---|" * len(kinds))
    for snr in range(-3, 21):
        cells = []
        for k, _, _ in kinds:
            ours, theirs = table[(k, snr)]
            cells.append("%d / %d" % (ours[0], theirs[0]))
        print("| %d | %s |" % (snr, " | ".join(cells)))
    wrong = sum(v[0][1] for v in table.values()), sum(v[1][1] for v in table.values())
    print("\nWrong messages in the whole set: rufana-decoder %d, multimon-ng %d\n" % wrong)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("bin_dir")
    p.add_argument("--trials", type=int, default=10)
    p.add_argument("--noise-minutes", type=float, default=30)
    p.add_argument("--speech-minutes", type=float, default=10)
    p.add_argument("--cpu-seconds", type=float, default=60)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--only", default="",
                   help="comma-separated signal kinds of the rate table, e.g. FMS,ZVEI1; "
                        "'none' for no rate table")
    p.add_argument("--channel", nargs="?", const=",".join(CONDITIONS), default="",
                   help="the radio-channel table: comma-separated conditions, all without a "
                        "list (%s)" % ", ".join(CONDITIONS))
    p.add_argument("--channel-kinds", default="FMS,ZVEI1",
                   help="signal kinds of the channel table (%s)" % ", ".join(CHANNEL_KINDS))
    p.add_argument("--channel-snrs", default="-3,0,3,6,9,12,15,20")
    a = p.parse_args()
    rnd = random.Random(a.seed)
    tmp = tempfile.mkdtemp(prefix="rufana-quality-")
    try:
        only = [k for k in a.only.split(",") if k]
        kinds, table = rates(a.bin_dir, a.trials, tmp, rnd, only) if only != ["none"] else ([], {})
        if kinds:
            print_rate_table(kinds, table, a.trials)

        conditions = [c for c in a.channel.split(",") if c]
        if conditions:
            kinds_c = [k for k in a.channel_kinds.split(",") if k]
            snrs = [int(x) for x in a.channel_snrs.split(",")]
            speech_track = None
            if any("speech" in CONDITIONS[c] for c in conditions) and shutil.which("espeak-ng"):
                speech_track = to_samples(speech(1, tmp))
            ctable = channel_rates(a.bin_dir, a.trials, tmp, rnd, conditions, kinds_c, snrs,
                                   speech_track)
            print_channel_table(ctable, conditions, kinds_c, snrs, a.trials)
            print()

        if a.noise_minutes > 0:
            g = rnd.gauss
            wav = os.path.join(tmp, "noise.wav")
            write_wav_chunks(wav, ([g(0, 0.2) for _ in range(RATE)]
                                   for _ in range(int(a.noise_minutes * 60))))
            print("## False decodes in %g min of white noise: rufana-decoder / multimon-ng\n"
                  % a.noise_minutes)
            for k, (ours, theirs) in false_decodes(a.bin_dir, wav, tmp).items():
                print("- %s: %d / %d" % (k, ours, theirs))
            wav = receiver_noise(a.noise_minutes, tmp, rnd)
            print("\n## False decodes in %g min of receiver-shaped noise (band-pass 300-3000 Hz, "
                  "750 us de-emphasis): rufana-decoder / multimon-ng\n" % a.noise_minutes)
            for k, (ours, theirs) in false_decodes(a.bin_dir, wav, tmp).items():
                print("- %s: %d / %d" % (k, ours, theirs))
        if a.speech_minutes > 0 and shutil.which("espeak-ng"):
            wav = speech(a.speech_minutes, tmp)
            print("\n## False decodes in %g min of German speech (espeak-ng): "
                  "rufana-decoder / multimon-ng\n" % a.speech_minutes)
            for k, (ours, theirs) in false_decodes(a.bin_dir, wav, tmp).items():
                print("- %s: %d / %d" % (k, ours, theirs))
        if a.cpu_seconds > 0:
            used, wall = cpu(a.bin_dir, a.cpu_seconds, tmp, rnd)
            print("\n## CPU, two channels in real time at 48000 Hz, every decoder on both\n")
            print("%.2f s of CPU in %.1f s (%.1f %% of one core)"
                  % (used, wall, 100 * used / wall))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
