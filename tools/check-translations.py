#!/usr/bin/env python3
"""Every user-visible text is translatable and translated into English.

Reads the source texts lupdate extracts from src/ (in a .ts file given, or
made with lupdate), and every Chinese string literal in src/. Fails when
 - a Chinese literal is in no translatable text (not inside tr(),
   QCoreApplication::translate() or QT_TRANSLATE_NOOP()) and not listed in
   translations/untranslated.txt (stored values, file formats, names that
   stay as they are);
 - the English translation (translations/network-analyser_en.ts) lacks a
   text lupdate finds, or has one unfinished.
Usage: tools/check-translations.py [--lupdate PATH]"""
import os, re, subprocess, sys, tempfile
import xml.etree.ElementTree as ET

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
lupdate = '/usr/lib/qt6/bin/lupdate'
if '--lupdate' in sys.argv:
    lupdate = sys.argv[sys.argv.index('--lupdate') + 1]
cjk = re.compile(r'[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]')
literal = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')

sources = []
for d, _, files in os.walk(os.path.join(root, 'src')):
    sources += [os.path.join(d, f) for f in files if f.endswith(('.cpp', '.h'))]
sources.sort()

def fulltext(element):
    """An element's text with lupdate's <byte value="xd"/> for control characters."""
    if element is None:
        return ''
    text = element.text or ''
    for child in element:
        if child.tag == 'byte':
            value = child.get('value', '')
            text += chr(int(value[1:], 16) if value.startswith('x') else int(value))
        else:
            text += fulltext(child)
        text += child.tail or ''
    return text


def messages(ts):
    out = {}
    for ctx in ET.parse(ts).getroot().iter('context'):
        name = ctx.findtext('name')
        for m in ctx.iter('message'):
            src = fulltext(m.find('source'))
            tr = m.find('translation')
            plural = m.get('numerus') == 'yes'
            done = tr is not None and tr.get('type') not in ('unfinished', 'vanished', 'obsolete')
            if done:
                texts = [fulltext(n) for n in tr.iter('numerusform')] if plural else [fulltext(tr)]
                # a translation may be blank on purpose (a caption shown empty)
                done = all(t is not None and t != '' for t in texts) or src.strip() == ''
            out[(name, src)] = done
    return out

with tempfile.TemporaryDirectory() as tmp:
    ts = os.path.join(tmp, 'found.ts')
    subprocess.run([lupdate, '-silent', '-no-obsolete', '-locations', 'none', '-source-language', 'zh_CN',
                    '-target-language', 'en', '-I', os.path.join(root, 'src')] + sources + ['-ts', ts],
                   check=True, stdout=subprocess.DEVNULL)
    found = messages(ts)
english = messages(os.path.join(root, 'translations', 'network-analyser_en.ts'))

allowed = set()
allow_file = os.path.join(root, 'translations', 'untranslated.txt')
if os.path.exists(allow_file):
    for line in open(allow_file, encoding='utf-8'):
        line = line.rstrip('\n')
        if line and not line.startswith('#'):
            allowed.add(line.split('\t')[0])

texts = [src for (_, src) in found]
problems = []
for path in sources:
    rel = os.path.relpath(path, root)
    for number, line in enumerate(open(path, encoding='utf-8'), 1):
        stripped = line.lstrip()
        if stripped.startswith('//') or stripped.startswith('*'):
            continue
        code = line.split('//')[0] if '"' not in line.split('//')[0] or line.count('"') % 2 == 0 else line
        for m in literal.finditer(code):
            text = m.group(1)
            if not cjk.search(text):
                continue
            unescaped = text.encode('utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8')
            if unescaped in allowed or any(unescaped in t for t in texts):
                continue
            problems.append('%s:%d: not translatable: "%s"' % (rel, number, text))

for key, _ in found.items():
    if key not in english:
        problems.append('translations/network-analyser_en.ts: no English for %s "%s"' % key)
    elif not english[key]:
        problems.append('translations/network-analyser_en.ts: unfinished English for %s "%s"' % key)

for p in problems:
    print(p)
if problems:
    print('check-translations: %d problem(s)' % len(problems), file=sys.stderr)
    sys.exit(1)
print('check-translations: %d texts, every one translatable and in English' % len(found))
