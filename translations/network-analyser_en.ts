<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AccuracySettings</name>
    <message>
        <source>%1 的标准电阻应为 %2 到 %3 Ω 之间的数，却是“%4”。</source>
        <translation>The %1 standard resistor must be a number from %2 to %3 Ω, not “%4”.</translation>
    </message>
</context>
<context>
    <name>AtomicFile</name>
    <message>
        <source>磁盘空间不足</source>
        <translation>not enough disk space</translation>
    </message>
</context>
<context>
    <name>Boxes</name>
    <message>
        <source>网络分析仪</source>
        <translation>Network Analyser</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>终止</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>CalibrationFile</name>
    <message>
        <source>缺少 %1</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>%1 应为数字</source>
        <translation>%1 must be a number</translation>
    </message>
    <message>
        <source>%1 不是有限的数</source>
        <translation>%1 is not a finite number</translation>
    </message>
    <message>
        <source>%1 应大于 0，却是 %2</source>
        <translation>%1 must be greater than 0, not %2</translation>
    </message>
    <message>
        <source>%1 应为整数</source>
        <translation>%1 must be an integer</translation>
    </message>
    <message>
        <source>%1 应为文字</source>
        <translation>%1 must be text</translation>
    </message>
    <message>
        <source>%1 应为数组</source>
        <translation>%1 must be an array</translation>
    </message>
    <message>
        <source>%1 应有 %2 个值，却有 %3 个</source>
        <translation>%1 must hold %2 values, not %3</translation>
    </message>
    <message>
        <source>%1 应在 -180 到 180 之间，却是 %2</source>
        <translation>%1 must be from -180 to 180, not %2</translation>
    </message>
    <message>
        <source>%1 应在 %2 到 %3 Ω 之间（%4 量程），却是 %5</source>
        <translation>%1 must be from %2 to %3 Ω (%4 range), not %5</translation>
    </message>
    <message>
        <source>%1 为 null，不是数</source>
        <translation>%1 is null, not a number</translation>
    </message>
    <message>
        <source>%1 “%2”不是已知的%3</source>
        <translation>%1 “%2” is not a known %3</translation>
    </message>
    <message>
        <source>%1 应为 [实部, 虚部] 或 null</source>
        <translation>%1 must be [real, imaginary] or null</translation>
    </message>
    <message>
        <source>%1 应为对象</source>
        <translation>%1 must be an object</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>range</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>voltage</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>gain</translation>
    </message>
    <message>
        <source>%1 “%2”不是 ISO 8601 时间</source>
        <translation>%1 “%2” is not an ISO 8601 time</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>第 %1 行的 %2 不是有限的数</source>
        <translation>%2 on line %1 is not a finite number</translation>
    </message>
    <message>
        <source>文件不完整，在结尾处被截断</source>
        <translation>the file is incomplete, cut off at its end</translation>
    </message>
    <message>
        <source>内容不是有效的 JSON（第 %1 行）</source>
        <translation>the content is not valid JSON (line %1)</translation>
    </message>
    <message>
        <source>内容不是校准文件</source>
        <translation>the content is not a calibration file</translation>
    </message>
    <message>
        <source>没有 format，不是校准文件</source>
        <translation>no format member: not a calibration file</translation>
    </message>
    <message>
        <source>format 不是 %1，不是校准文件</source>
        <translation>format is not %1: not a calibration file</translation>
    </message>
    <message>
        <source>文件是第 %1 版，由较新的程序写成；本程序只能读第 %2 版</source>
        <translation>the file is version %1, written by a newer program; this program reads version %2 only</translation>
    </message>
    <message>
        <source>version 应为正整数，却是 %1</source>
        <translation>version must be a positive integer, not %1</translation>
    </message>
    <message>
        <source>cycles 应在 0 到 255 之间，却是 %1</source>
        <translation>cycles must be from 0 to 255, not %1</translation>
    </message>
    <message>
        <source>slots 应为数组</source>
        <translation>slots must be an array</translation>
    </message>
    <message>
        <source>%1 与 %2 是同一校准槽（%3 %4 %5）</source>
        <translation>%1 and %2 are the same calibration slot (%3 %4 %5)</translation>
    </message>
    <message>
        <source>无法读取校准文件“%1”：%2。</source>
        <translation>Cannot read the calibration file “%1”: %2.</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>文件太大（%1 字节，最多 %2 字节）</source>
        <translation>file too large (%1 bytes, at most %2 bytes)</translation>
    </message>
    <message>
        <source>无法打开（%1）</source>
        <translation>cannot open (%1)</translation>
    </message>
    <message>
        <source>读取失败（%1）</source>
        <translation>read failed (%1)</translation>
    </message>
    <message>
        <source>起始频率 文件为 %1 Hz，本次为 %2 Hz</source>
        <translation>start frequency %1 Hz in the file, %2 Hz now</translation>
    </message>
    <message>
        <source>步进频率 文件为 %1 Hz，本次为 %2 Hz</source>
        <translation>step frequency %1 Hz in the file, %2 Hz now</translation>
    </message>
    <message>
        <source>建立周期 文件为 %1，本次为 %2</source>
        <translation>settling cycles %1 in the file, %2 now</translation>
    </message>
</context>
<context>
    <name>CalibrationStore</name>
    <message>
        <source>起始频率 %1 Hz、步进频率 %2 Hz 无法用于扫描</source>
        <translation>a start frequency of %1 Hz with a step of %2 Hz cannot be swept</translation>
    </message>
    <message>
        <source>无法载入校准文件“%1”：%2。</source>
        <translation>Cannot load the calibration file “%1”: %2.</translation>
    </message>
    <message>
        <source>无法打开配置文件 %1</source>
        <translation>Cannot open the setup file %1</translation>
    </message>
    <message>
        <source>无法打开配置文件 %1：%2。</source>
        <translation>Cannot open the setup file %1: %2.</translation>
    </message>
    <message>
        <source>无法打开配置文件 %1：%2</source>
        <translation>Cannot open the setup file %1: %2</translation>
    </message>
    <message>
        <source>无法打开配置文件 %1：校准文件 %2 不是为这次扫描做的（%3）。</source>
        <translation>Cannot open the setup file %1: the calibration file %2 was not made for this sweep (%3).</translation>
    </message>
    <message>
        <source>无法保存配置：%1</source>
        <translation>Cannot save the setup: %1</translation>
    </message>
</context>
<context>
    <name>CommandHelp</name>
    <message>
        <source>仪器（不给时依次探测 COM1 和 COM2）：</source>
        <translation>Instrument (none given: COM1, then COM2, is probed):</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>device</translation>
    </message>
    <message>
        <source>仪器所在的串口设备，如 /dev/ttyUSB0 或 COM3</source>
        <translation>the serial device of the instrument, e.g. /dev/ttyUSB0 or COM3</translation>
    </message>
    <message>
        <source>程序的串口槽，与窗口的对应相同</source>
        <translation>the program&apos;s port slot, mapped as in the window</translation>
    </message>
    <message>
        <source>COM1 对应的串口设备</source>
        <translation>the serial device COM1 stands for</translation>
    </message>
    <message>
        <source>COM2 对应的串口设备</source>
        <translation>the serial device COM2 stands for</translation>
    </message>
    <message>
        <source>负载</source>
        <translation>load</translation>
    </message>
    <message>
        <source>用内置的模拟仪器，如 1k、R=100,L=10m,C=22n、open；可加 ;fixture=3.3p;noise=0.005</source>
        <translation>use the built-in simulated instrument, e.g. 1k, R=100,L=10m,C=22n, open; may add ;fixture=3.3p;noise=0.005</translation>
    </message>
    <message>
        <source>比例</source>
        <translation>scale</translation>
    </message>
    <message>
        <source>模拟仪器的时间比例：1 与仪器一样快（默认），0 最快</source>
        <translation>the simulator&apos;s time scale: 1 as fast as the instrument (default), 0 fastest</translation>
    </message>
    <message>
        <source>扫描：</source>
        <translation>Sweep:</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>range</translation>
    </message>
    <message>
        <source>1K、10K、100K 或 1M（默认 10K）</source>
        <translation>1K, 10K, 100K or 1M (default 10K)</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>voltage</translation>
    </message>
    <message>
        <source>输出电压 2、1、0.4 或 0.2 Vp-p（默认 2）</source>
        <translation>drive level 2, 1, 0.4 or 0.2 Vp-p (default 2)</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>gain</translation>
    </message>
    <message>
        <source>输入增益 1 或 5（默认 5）</source>
        <translation>input gain 1 or 5 (default 5)</translation>
    </message>
    <message>
        <source>赫兹</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>起始频率，只用数字（默认 5000）</source>
        <translation>start frequency, digits only (default 5000)</translation>
    </message>
    <message>
        <source>步进频率（默认 100）；起始频率 + 100 × 步进 ≤ 400000，104 个点都在 0 至 345599 Hz 之内</source>
        <translation>step frequency (default 100); start + 100 × step ≤ 400000, all 104 points within 0 to 345599 Hz</translation>
    </message>
    <message>
        <source>周期数</source>
        <translation>cycles</translation>
    </message>
    <message>
        <source>建立周期，1 到 255（默认 30）</source>
        <translation>settling cycles, 1 to 255 (default 30)</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>count</translation>
    </message>
    <message>
        <source>每个结果平均的扫描次数，1 到 64（默认 1）</source>
        <translation>sweeps averaged into each result, 1 to 64 (default 1)</translation>
    </message>
    <message>
        <source>欧姆</source>
        <translation>ohms</translation>
    </message>
    <message>
        <source>标准电阻的实际值（默认为窗口中设定的值，否则为标称值）</source>
        <translation>the standard resistor&apos;s true value (default: the value set in the window, else the nominal)</translation>
    </message>
    <message>
        <source>标准电阻可疑时照样写入校准（默认不写，退出状态 6）</source>
        <translation>write the calibration even when the standard looks doubtful (default: not written, exit status 6)</translation>
    </message>
    <message>
        <source>不使用校准文件中的开路补偿</source>
        <translation>do not apply the calibration file&apos;s open compensation</translation>
    </message>
    <message>
        <source>文件：</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>校准文件（必须给出，或由 --setup 给出）</source>
        <translation>the calibration file (required, or given by --setup)</translation>
    </message>
    <message>
        <source>配置文件：扫描、校准文件、限值和分档；命令行的选项优先</source>
        <translation>setup file: sweep, calibration file, limits and bins; options on the command line win</translation>
    </message>
    <message>
        <source>写入该文件（默认标准输出）</source>
        <translation>write to this file (default: standard output)</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>format</translation>
    </message>
    <message>
        <source>csv、s1p 或 json（默认按扩展名，标准输出为 csv）；每个点另写是否可信、|Z| 的估计误差和仪器实际合成的频率</source>
        <translation>csv, s1p or json (default: by the extension, csv on standard output); each point also says whether it is valid, the estimated error of |Z| and the frequency the instrument synthesised</translation>
    </message>
    <message>
        <source>重复扫描的次数，0 为直到中断；每次扫描写完即刷新</source>
        <translation>number of sweeps, 0 until interrupted; each sweep is flushed as it is written</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>重复时两次扫描之间的间隔（默认 0）</source>
        <translation>pause between repeated sweeps (default 0)</translation>
    </message>
    <message>
        <source>每测一个零件在该 CSV 记录中追加一行（需 --setup）</source>
        <translation>append one line per part to this CSV part log (needs --setup)</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>text</translation>
    </message>
    <message>
        <source>记录中该零件的编号（需 --log）</source>
        <translation>the part&apos;s serial number in the log (needs --log)</translation>
    </message>
    <message>
        <source>有不可信的点（超出量程、没有信号、信号太弱或数据损坏）时退出状态为 6（输出照常写出）</source>
        <translation>exit status 6 when a point is invalid (out of range, no signal, weak signal or damaged data); the output is written as usual</translation>
    </message>
    <message>
        <source>摄氏度</source>
        <translation>celsius</translation>
    </message>
    <message>
        <source>芯片温度比校准时变化超过该值时不写出该次扫描，退出状态 4</source>
        <translation>a sweep whose chip temperature differs from the calibration&apos;s by more than this is not written, exit status 4</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>model</translation>
    </message>
    <message>
        <source>拟合等效电路 series-rlc、parallel-rlc、series-rl、series-rc 或 parallel-rc；结果为一个 JSON 对象：json 格式时为 fit 成员，s1p 另写入“! fit”注释行；给出 --fit-output 时写入该文件，否则 csv 和 s1p 时为标准错误上以“拟合：”开头的一行（--quiet 不给）</source>
        <translation>fit the equivalent circuit series-rlc, parallel-rlc, series-rl, series-rc or parallel-rc; the result is one JSON object: the fit member in json, also a “! fit” comment line in s1p; written to --fit-output when given, else for csv and s1p one line on standard error starting “Fit: ” (not with --quiet)</translation>
    </message>
    <message>
        <source>拟合结果写入该文件（需 --fit；重复扫描时每次扫描一行）</source>
        <translation>write the fit to this file (needs --fit; one line per sweep when repeated)</translation>
    </message>
    <message>
        <source>其它：</source>
        <translation>Other:</translation>
    </message>
    <message>
        <source>输出的语言：中文（zh）或英文（en）；默认按窗口中的选择，否则按 LANGUAGE 或 LANG</source>
        <translation>the language of the messages: Chinese (zh) or English (en); default: the window&apos;s choice, else LANGUAGE or LANG</translation>
    </message>
    <message>
        <source>只输出错误</source>
        <translation>print errors only</translation>
    </message>
    <message>
        <source>显示本帮助</source>
        <translation>show this help</translation>
    </message>
    <message>
        <source>用法：network-analyser calibrate [选项] --calibration &lt;文件&gt;
      network-analyser calibrate [选项] --setup &lt;文件&gt;

</source>
        <translation>Usage: network-analyser calibrate [options] --calibration &lt;file&gt;
       network-analyser calibrate [options] --setup &lt;file&gt;

</translation>
    </message>
    <message>
        <source>接上所选量程的标准电阻，做一次校准扫描，把该校准槽（量程 × 电压 × 增益）
写入校准文件：文件不存在时新建；已有的文件须为同样的起始频率、步进频率
和建立周期所做，其中同一校准槽被替换，其它的保留。标准电阻看来可疑（有点超出
量程或没有信号、校准值相差过大或相位偏离电阻）时不写入，退出状态 6，
--accept-doubtful 照样写入。
</source>
        <translation>With the selected range&apos;s standard resistor connected, runs one calibration
sweep and writes its slot (range × voltage × gain) into the calibration file:
a missing file is created; an existing one must have been made with the same
start frequency, step frequency and settling cycles, its slot is replaced and
the others are kept. A doubtful standard (a point out of range or without
signal, calibration factors too far apart, or a phase unlike a resistor&apos;s) is
not written, exit status 6; --accept-doubtful writes it all the same.
</translation>
    </message>
    <message>
        <source>用法：network-analyser compensate open [选项] --calibration &lt;文件&gt;
      network-analyser compensate open [选项] --setup &lt;文件&gt;

</source>
        <translation>Usage: network-analyser compensate open [options] --calibration &lt;file&gt;
       network-analyser compensate open [options] --setup &lt;file&gt;

</translation>
    </message>
    <message>
        <source>让夹具开路、不接元件，测量一次，把结果作为该校准槽的开路补偿写入校准文件。
该校准槽须已在文件中校准，且为同样的起始频率和步进频率所做；此后 measure
用它去掉夹具的杂散电容（--no-compensation 不用）。测量结果不像开路（夹具中还有
元件）时不写入，退出状态 6。
</source>
        <translation>With the fixture open and no part in it, measures once and writes the result
into the calibration file as the slot&apos;s open compensation. The slot must be
calibrated in the file, with the same start and step frequency; measure then
uses it to remove the fixture&apos;s stray capacitance (not with --no-compensation).
A result that does not look like an open fixture (a part still in it) is not
written, exit status 6.
</translation>
    </message>
    <message>
        <source>用法：network-analyser measure [选项] --calibration &lt;文件&gt;
      network-analyser measure [选项] --setup &lt;文件&gt; [--log &lt;文件&gt;] [--serial &lt;文本&gt;]

</source>
        <translation>Usage: network-analyser measure [options] --calibration &lt;file&gt;
       network-analyser measure [options] --setup &lt;file&gt; [--log &lt;file&gt;] [--serial &lt;text&gt;]

</translation>
    </message>
    <message>
        <source>测量一次扫描的 104 个点，写到标准输出或 --output 文件。校准文件须有所选
量程 × 电压 × 增益的校准，且为同样的起始频率和步进频率所做；该校准有开路补偿
（compensate open）时每个点按它修正，--no-compensation 不用。
有不可信的点时标准错误上给出警告（--quiet 不给）：“警告：N 个点超出量程，不可信
（第 A–B 点）”（饱和或没有信号），“警告：N 个点信号太弱，误差可能超过 5%”，
每次扫描有数据损坏的点时（线路上多了或少了字节）“警告：N 个点数据损坏”；
退出状态仍为 0，--strict 时为 6。
有 --setup 时按配置文件的限值和分档判定零件：标准错误上一行“合格，第 2 档”
、“不合格：…”或“无效：…”（限值读到了不可信的点），JSON 输出多一个 result 成员。
</source>
        <translation>Measures the 104 points of one sweep, written to standard output or the
--output file. The calibration file must hold the selected range × voltage ×
gain, made with the same start and step frequency; when that slot has an open
compensation (compensate open) every point is corrected by it, not with
--no-compensation.
Invalid points give a warning on standard error (not with --quiet): “Warning: N
points out of range, not trusted (points A–B)” (saturated or no signal),
“Warning: N points with a weak signal, error may exceed 5%”, and for each sweep
with damaged points (bytes added or lost on the line) “Warning: N points with
damaged data”; the exit status stays 0, 6 with --strict.
With --setup the part is judged by the setup&apos;s limits and bins: one line on
standard error, “Pass, bin 2”, “Fail: …” or “Invalid: …” (a limit read a point
that cannot be trusted), and the JSON output has a result member.
</translation>
    </message>
    <message>
        <source>
退出状态：0 完成；1 仪器或串口出错；2 用法或配置文件错误；3 未校准；
6 不像开路，校准文件没有改动；130 被中断。
</source>
        <translation>
Exit status: 0 done; 1 instrument or port failed; 2 usage or setup file error;
3 not calibrated; 6 not an open fixture, the calibration file is unchanged;
130 interrupted.
</translation>
    </message>
    <message>
        <source>
退出状态：0 完成；1 仪器或串口出错；2 用法或配置文件错误；
6 标准电阻可疑，校准文件没有改动；130 被中断。
</source>
        <translation>
Exit status: 0 done; 1 instrument or port failed; 2 usage or setup file error;
6 doubtful standard resistor, the calibration file is unchanged; 130
interrupted.
</translation>
    </message>
    <message>
        <source>network-analyser calibrate [选项] --calibration &lt;文件&gt;</source>
        <translation>network-analyser calibrate [options] --calibration &lt;file&gt;</translation>
    </message>
    <message>
        <source>在标准电阻上校准一个量程，写入校准文件</source>
        <translation>calibrate a range on its standard resistor into the calibration file</translation>
    </message>
    <message>
        <source>network-analyser compensate open [选项] --calibration &lt;文件&gt;</source>
        <translation>network-analyser compensate open [options] --calibration &lt;file&gt;</translation>
    </message>
    <message>
        <source>测量开路的夹具，作为该量程的开路补偿写入校准文件</source>
        <translation>measure the open fixture as the range&apos;s open compensation</translation>
    </message>
    <message>
        <source>network-analyser measure [选项] --calibration &lt;文件&gt;</source>
        <translation>network-analyser measure [options] --calibration &lt;file&gt;</translation>
    </message>
    <message>
        <source>测量一次扫描，写出 CSV、s1p 或 JSON</source>
        <translation>measure one sweep, written as CSV, s1p or JSON</translation>
    </message>
    <message>
        <source>network-analyser measure [选项] --setup &lt;文件&gt;</source>
        <translation>network-analyser measure [options] --setup &lt;file&gt;</translation>
    </message>
    <message>
        <source>按配置文件测量，判定零件合格与否和档位</source>
        <translation>measure by a setup file, judging pass or fail and the bin</translation>
    </message>
    <message>
        <source>network-analyser 命令 --help</source>
        <translation>network-analyser COMMAND --help</translation>
    </message>
    <message>
        <source>列出该命令的选项</source>
        <translation>list the command&apos;s options</translation>
    </message>
    <message>
        <source>不开窗口的命令：
</source>
        <translation>Commands without a window:
</translation>
    </message>
    <message>
        <source>
不给命令时打开窗口：
</source>
        <translation>
Without a command the window opens:
</translation>
    </message>
    <message>
        <source>接着写已有的 --output 记录（CSV 或 JSON Lines）：不再写表头，扫描编号接着文件的最后一个；列不同的文件不接着写</source>
        <translation>continue the existing --output log (CSV or JSON Lines): no second header, sweep numbers go on from the file&apos;s last; a file with other columns is not continued</translation>
    </message>
    <message>
        <source>--repeat 时覆盖已有内容的 --output 文件（不给 --append 或 --overwrite 时不写）</source>
        <translation>with --repeat, replace an --output file that has content (without --append or --overwrite it is not written)</translation>
    </message>
    <message>
        <source>
退出状态：0 完成（有 --setup 时零件合格）；1 仪器或串口出错；2 用法或配置文件错误；
3 未校准；4 温度漂移超过 --max-drift；5 零件不合格（输出照常写出）；
6 零件无效：限值读到了不可信的点，请换量程再测，或 --strict 时有不可信的点
（输出照常写出）；130 被中断；141 标准输出或输出文件被关闭（如 | head）。
</source>
        <translation>
Exit status: 0 done (with --setup: the part passed); 1 instrument or port failed; 2 usage or setup file error;
3 not calibrated; 4 temperature drift beyond --max-drift; 5 the part failed (the output is written);
6 the part is invalid: a limit read a point that cannot be trusted, measure again on another range, or with --strict a point cannot be trusted
(the output is written); 130 interrupted; 141 standard output or the output closed (as by | head).
</translation>
    </message>
    <message>
        <source>network-analyser report 文件... --output &lt;报告.pdf&gt;</source>
        <translation>network-analyser report FILE... --output &lt;report.pdf&gt;</translation>
    </message>
    <message>
        <source>把测量文件画成曲线，写成 PDF 报告</source>
        <translation>draw measurement files as curves into a PDF report</translation>
    </message>
</context>
<context>
    <name>CommandOptions</name>
    <message>
        <source>（network-analyser %1 --help 列出全部选项）</source>
        <translation> (network-analyser %1 --help lists every option)</translation>
    </message>
    <message>
        <source>--range 应为 1K、10K、100K 或 1M（也可写 1KΩ、1k、1000），却是%1。</source>
        <translation>--range must be 1K, 10K, 100K or 1M (or 1KΩ, 1k, 1000), not %1.</translation>
    </message>
    <message>
        <source>--voltage 应为 2、1、0.4 或 0.2（也可写 2Vp-p），却是%1。</source>
        <translation>--voltage must be 2, 1, 0.4 or 0.2 (or 2Vp-p), not %1.</translation>
    </message>
    <message>
        <source>--gain 应为 1 或 5（也可写 X5），却是%1。</source>
        <translation>--gain must be 1 or 5 (or X5), not %1.</translation>
    </message>
    <message>
        <source>--start 应为只由数字组成的整数（赫兹），却是%1。</source>
        <translation>--start must be a whole number of digits only (Hz), not %1.</translation>
    </message>
    <message>
        <source>--step 应为一个数（赫兹），却是%1。</source>
        <translation>--step must be a number (Hz), not %1.</translation>
    </message>
    <message>
        <source>--cycles 应为 %1 到 %2 之间的整数，却是%3。</source>
        <translation>--cycles must be a whole number from %1 to %2, not %3.</translation>
    </message>
    <message>
        <source>--calibration 需要一个文件名。</source>
        <translation>--calibration needs a file name.</translation>
    </message>
    <message>
        <source>--setup 需要一个文件名。</source>
        <translation>--setup needs a file name.</translation>
    </message>
    <message>
        <source>--log 需要一个文件名。</source>
        <translation>--log needs a file name.</translation>
    </message>
    <message>
        <source>--device 需要一个设备名。</source>
        <translation>--device needs a device name.</translation>
    </message>
    <message>
        <source>--port 应为 COM1 或 COM2，却是%1。</source>
        <translation>--port must be COM1 or COM2, not %1.</translation>
    </message>
    <message>
        <source>--simulate 的负载%1不能用：%2</source>
        <translation>The --simulate load %1 cannot be used: %2</translation>
    </message>
    <message>
        <source>--simulate-pace 应为 0 到 1000 之间的数（1 为实时，0 为最快），却是%1。</source>
        <translation>--simulate-pace must be a number from 0 to 1000 (1 real time, 0 fastest), not %1.</translation>
    </message>
    <message>
        <source>--format 应为 csv、s1p 或 json，却是%1。</source>
        <translation>--format must be csv, s1p or json, not %1.</translation>
    </message>
    <message>
        <source>--repeat 应为 0 到 %1 之间的整数（0 为直到中断），却是%2。</source>
        <translation>--repeat must be a whole number from 0 to %1 (0 until interrupted), not %2.</translation>
    </message>
    <message>
        <source>--average 应为 1 到 %1 之间的整数，却是%2。</source>
        <translation>--average must be a whole number from 1 to %1, not %2.</translation>
    </message>
    <message>
        <source>--max-drift 应为不小于 0 的数（摄氏度），却是%1。</source>
        <translation>--max-drift must be a number not below 0 (degrees C), not %1.</translation>
    </message>
    <message>
        <source>--fit 应为 series-rlc、parallel-rlc、series-rl、series-rc 或 parallel-rc，却是%1。</source>
        <translation>--fit must be series-rlc, parallel-rlc, series-rl, series-rc or parallel-rc, not %1.</translation>
    </message>
    <message>
        <source>--fit-output 需要一个文件名。</source>
        <translation>--fit-output needs a file name.</translation>
    </message>
    <message>
        <source>--interval 应为 0 到 %1 之间的整数（毫秒），却是%2。</source>
        <translation>--interval must be a whole number from 0 to %1 (ms), not %2.</translation>
    </message>
    <message>
        <source>--language 应为 zh 或 en，却是%1。</source>
        <translation>--language must be zh or en, not %1.</translation>
    </message>
    <message>
        <source>缺少 --calibration &lt;文件&gt;（或 --setup &lt;文件&gt;）。</source>
        <translation>Missing --calibration &lt;file&gt; (or --setup &lt;file&gt;).</translation>
    </message>
    <message>
        <source>--log 只能与 --setup 同用：记录的是按配置文件的限值判定的结果。</source>
        <translation>--log needs --setup: the log records the verdict on the setup&apos;s limits.</translation>
    </message>
    <message>
        <source>--fit-output 只能与 --fit 同用。</source>
        <translation>--fit-output needs --fit.</translation>
    </message>
    <message>
        <source>--fit-output 与 --output 不能是同一个文件。</source>
        <translation>--fit-output and --output cannot be the same file.</translation>
    </message>
    <message>
        <source>--serial 只能与 --log 同用。</source>
        <translation>--serial needs --log.</translation>
    </message>
    <message>
        <source>--repeat 不能与 --setup 同用：每次测量判定一个零件。</source>
        <translation>--repeat cannot be used with --setup: each measurement judges one part.</translation>
    </message>
    <message>
        <source>--device 与 --port 只能给一个。</source>
        <translation>Give only one of --device and --port.</translation>
    </message>
    <message>
        <source>--simulate 不能与 --device 或 --port 同用。</source>
        <translation>--simulate cannot be used with --device or --port.</translation>
    </message>
    <message>
        <source>--simulate-pace 只能与 --simulate 同用。</source>
        <translation>--simulate-pace needs --simulate.</translation>
    </message>
    <message>
        <source>--repeat 不能与 s1p 格式同用：一个 Touchstone 文件只放一次扫描。</source>
        <translation>--repeat cannot be used with the s1p format: a Touchstone file holds one sweep only.</translation>
    </message>
    <message>
        <source>未知的命令%1。</source>
        <translation>Unknown command %1.</translation>
    </message>
    <message>
        <source>您是要运行 %1 吗？</source>
        <translation> Did you mean %1?</translation>
    </message>
    <message>
        <source>
命令有 calibrate、compensate open 和 measure；不给命令时打开窗口（network-analyser --help 列出用法）。</source>
        <translation>
The commands are calibrate, compensate open and measure; without a command the window opens (network-analyser --help shows the usage).</translation>
    </message>
    <message>
        <source>compensate 后面应为 open（开路补偿），却是%1。</source>
        <translation>compensate must be followed by open (open compensation), not %1.</translation>
    </message>
    <message>
        <source>多余的参数%1。%2</source>
        <translation>Unexpected argument %1.%2</translation>
    </message>
    <message>
        <source>%1 没有选项 --%2。%3</source>
        <translation>%1 has no option --%2.%3</translation>
    </message>
    <message>
        <source>--%1 不带值。</source>
        <translation>--%1 takes no value.</translation>
    </message>
    <message>
        <source>--%1 后面缺少%2。</source>
        <translation>--%1 needs a value (%2).</translation>
    </message>
    <message>
        <source>--start 与 --step 超出范围：起始频率 + %1 × 步进频率不得超过 %2 Hz，现为 %3 Hz。</source>
        <translation>--start and --step out of range: start + %1 × step must not exceed %2 Hz, it is %3 Hz.</translation>
    </message>
    <message>
        <source>--step 太小：步进频率 %1 Hz 放不进扫描请求（不得小于 -44236800 Hz）。</source>
        <translation>--step too small: a step of %1 Hz does not fit the sweep request (at least -44236800 Hz).</translation>
    </message>
    <message>
        <source>--append 与 --overwrite 只能给一个。</source>
        <translation>Give only one of --append and --overwrite.</translation>
    </message>
    <message>
        <source>--append 需要 --output &lt;文件&gt;：标准输出没有可接着写的记录。</source>
        <translation>--append needs --output &lt;file&gt;: standard output holds no log to continue.</translation>
    </message>
    <message>
        <source>--append 不能与 s1p 格式同用：一个 Touchstone 文件只放一次扫描。</source>
        <translation>--append cannot be used with the s1p format: a Touchstone file holds one sweep.</translation>
    </message>
    <message>
        <source>--standard：%1</source>
        <translation>--standard: %1</translation>
    </message>
</context>
<context>
    <name>ControlStates</name>
    <message>
        <source>正在校准...</source>
        <translation>Calibrating...</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Calibrate</translation>
    </message>
</context>
<context>
    <name>CursorReadout</name>
    <message>
        <source>感性(nH)</source>
        <translation>L(nH)</translation>
    </message>
    <message>
        <source>感性(uH)</source>
        <translation>L(uH)</translation>
    </message>
    <message>
        <source>感性(mH)</source>
        <translation>L(mH)</translation>
    </message>
    <message>
        <source>感性(H)</source>
        <translation>L(H)</translation>
    </message>
    <message>
        <source>容性(pF)</source>
        <translation>C(pF)</translation>
    </message>
    <message>
        <source>容性(nF)</source>
        <translation>C(nF)</translation>
    </message>
    <message>
        <source>容性(uF)</source>
        <translation>C(uF)</translation>
    </message>
    <message>
        <source>容性(mF)</source>
        <translation>C(mF)</translation>
    </message>
    <message>
        <source>容性(F)</source>
        <translation>C(F)</translation>
    </message>
</context>
<context>
    <name>Drift</name>
    <message>
        <source>芯片温度比校准时降低了 %1℃</source>
        <translation>Chip temperature %1℃ below calibration</translation>
    </message>
    <message>
        <source>芯片温度比校准时升高了 %1℃</source>
        <translation>Chip temperature %1℃ above calibration</translation>
    </message>
    <message>
        <source>%1，建议重新校准</source>
        <translation>%1; recalibration advised</translation>
    </message>
</context>
<context>
    <name>EngineMessages</name>
    <message>
        <source>串口通信错误   </source>
        <translation>Serial communication error   </translation>
    </message>
    <message>
        <source>打开串口遇到一个错误。</source>
        <translation>An error occurred opening the serial port.</translation>
    </message>
    <message>
        <source>串口连接已断开，本次分析已停止。请检查设备连接。</source>
        <translation>The serial connection was lost; the sweep has stopped. Please check the connection.</translation>
    </message>
    <message>
        <source>扫描参数超出范围，无法发送给设备。</source>
        <translation>The sweep parameters are out of range and cannot be sent to the instrument.</translation>
    </message>
    <message>
        <source>频率超出仪器范围：第 %1 点为 %2 Hz，仪器可用 0 至 345599 Hz。</source>
        <translation>Frequency beyond the instrument&apos;s range: point %1 is %2 Hz, the instrument covers 0 to 345599 Hz.</translation>
    </message>
    <message>
        <source>这不像开路，请取下元件后再补偿</source>
        <translation>This does not look like an open fixture; remove the part and compensate again</translation>
    </message>
    <message>
        <source>仪器没有响应，本次分析已停止。请检查设备连接。</source>
        <translation>The instrument does not respond; the sweep has stopped. Please check the connection.</translation>
    </message>
    <message>
        <source>串口错误</source>
        <translation>Serial port error</translation>
    </message>
    <message>
        <source>在COM1和COM2口未发现设备。</source>
        <translation>No instrument found on COM1 or COM2.</translation>
    </message>
    <message>
        <source>芯片温度: %1℃</source>
        <translation>Chip temp: %1℃</translation>
    </message>
</context>
<context>
    <name>FitOutput</name>
    <message>
        <source>拟合：%1</source>
        <translation>Fit: %1</translation>
    </message>
</context>
<context>
    <name>Gallery</name>
    <message>
        <source>截图：%1</source>
        <translation>Screenshot: %1</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
</context>
<context>
    <name>Limits</name>
    <message>
        <source>相位</source>
        <translation>phase</translation>
    </message>
    <message>
        <source>%1 内</source>
        <translation>within %1</translation>
    </message>
    <message>
        <source>%1 处</source>
        <translation>at %1</translation>
    </message>
    <message>
        <source>%1 %2：%3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>%1 内没有测量点</source>
        <translation>no measured point within %1</translation>
    </message>
    <message>
        <source>%1 不在扫频范围内</source>
        <translation>%1 is outside the sweep</translation>
    </message>
    <message>
        <source>%1 处 %2 无有效值</source>
        <translation>%2 at %1 has no valid value</translation>
    </message>
    <message>
        <source>超出 %1</source>
        <translation>outside %1</translation>
    </message>
    <message>
        <source>低于下限 %1</source>
        <translation>below the lower limit %1</translation>
    </message>
    <message>
        <source>高于上限 %1</source>
        <translation>above the upper limit %1</translation>
    </message>
    <message>
        <source>%1 处 %2 = %3，%4</source>
        <translation>%2 = %3 at %1, %4</translation>
    </message>
    <message>
        <source>%1 处的测量点不可信</source>
        <translation>the point at %1 cannot be trusted</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>无效：%1，请换一个量程再测</source>
        <translation>Invalid: %1; measure again on another range</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>合格，不在任何档内</source>
        <translation>Pass, in no bin</translation>
    </message>
    <message>
        <source>合格，第 %1 档</source>
        <translation>Pass, bin %1</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>不合格：%1</source>
        <translation>Fail: %1</translation>
    </message>
</context>
<context>
    <name>MainWindowForm</name>
    <message>
        <source>波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。</source>
        <translation>Plot area. The upper half shows the impedance magnitude, the lower half its phase.</translation>
    </message>
    <message>
        <source>阻</source>
        <translation>|Z|</translation>
    </message>
    <message>
        <source>抗</source>
        <translation> </translation>
    </message>
    <message>
        <source>模</source>
        <translation> </translation>
    </message>
    <message>
        <source>相</source>
        <translation>θ</translation>
    </message>
    <message>
        <source>位</source>
        <translation> </translation>
    </message>
    <message>
        <source>起始频率。</source>
        <translation>Start frequency.</translation>
    </message>
    <message>
        <source>终止频率。</source>
        <translation>Stop frequency.</translation>
    </message>
    <message>
        <source>设定阻抗模值显示一格表示多少欧姆。</source>
        <translation>Sets how many ohms one division of the magnitude plot stands for.</translation>
    </message>
    <message>
        <source>选择一个合适的量程。被测量的阻抗模值必须在所选择量程的附近，否则测量误差会很大。校准时，必须使用列表中指定的标准电阻。</source>
        <translation>Choose a suitable range. The impedance magnitude measured must be near the range chosen, or the error is large. To calibrate, use the standard resistor named in the list.</translation>
    </message>
    <message>
        <source>选择合适的输出电压。注意电压太小的话容易受到干扰。</source>
        <translation>Choose a suitable output voltage. A low voltage picks up interference easily.</translation>
    </message>
    <message>
        <source>选择合适的输入增益。</source>
        <translation>Choose a suitable input gain.</translation>
    </message>
    <message>
        <source>欧/格</source>
        <translation>Ω/div</translation>
    </message>
    <message>
        <source>附近量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>输出电压</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>输入增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>起始频率(Hz)</source>
        <translation>Start (Hz)</translation>
    </message>
    <message>
        <source>步进频率(Hz)</source>
        <translation>Step (Hz)</translation>
    </message>
    <message>
        <source>建立周期</source>
        <translation>Settling</translation>
    </message>
    <message>
        <source>设定起始频率。单位为Hz。</source>
        <translation>Sets the start frequency, in Hz.</translation>
    </message>
    <message>
        <source>设定每点频率增量。</source>
        <translation>Sets the frequency step between points.</translation>
    </message>
    <message>
        <source>设定等待建立的周期数。范围为1-255。</source>
        <translation>Sets the number of settling cycles to wait, 1-255.</translation>
    </message>
    <message>
        <source>设定自动分析的时间间隔。单位为毫秒。</source>
        <translation>Sets the interval of the repeated sweep, in milliseconds.</translation>
    </message>
    <message>
        <source>自动分析(ms)</source>
        <translation>Repeat (ms)</translation>
    </message>
    <message>
        <source>设置是否自动分析。</source>
        <translation>Sets whether the sweep repeats by itself.</translation>
    </message>
    <message>
        <source>光标处</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>频率(Hz)</source>
        <translation>Freq. (Hz)</translation>
    </message>
    <message>
        <source>阻抗(Ω)</source>
        <translation>|Z| (Ω)</translation>
    </message>
    <message>
        <source>相位(°)</source>
        <translation>Phase (°)</translation>
    </message>
    <message>
        <source>容性(pF)</source>
        <translation>C (pF)</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的容性值或感性值。在测量纯电容或纯电感时，可直接读出电容或电感值（结果不是太准，用谐振法会比较准）。</source>
        <translation>Shows the capacitance or inductance of the impedance at the cursor. For a pure capacitor or inductor it reads the value directly (not very accurate; the resonance method is better).</translation>
    </message>
    <message>
        <source>显示当前指针所指的频率值。单位为Hz。</source>
        <translation>Shows the frequency at the cursor, in Hz.</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的模值。单位为Ω。</source>
        <translation>Shows the impedance magnitude at the cursor, in Ω.</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的相位值。单位为角度。</source>
        <translation>Shows the impedance phase at the cursor, in degrees.</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的复阻抗值。</source>
        <translation>Shows the complex impedance at the cursor.</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>网络分析仪在使用之前必须进行校准。否则测量结果是不正确的。校准时在被测试端连接标准电阻，然后按下开始校准按钮进行校准。</source>
        <translation>The network analyser must be calibrated before use, or its results are wrong. To calibrate, connect the standard resistor to the test terminals and press Calibrate.</translation>
    </message>
    <message>
        <source>开始分析</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>开始对被测网络进行分析。</source>
        <translation>Starts the sweep of the network under test.</translation>
    </message>
    <message>
        <source>取消分析</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消本次分析。</source>
        <translation>Cancels this sweep.</translation>
    </message>
    <message>
        <source>捕捉图片</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>将波形显示区捕捉下来，波形图必须捕捉之后才能保存。</source>
        <translation>Captures the plot area; the plot must be captured before it can be saved.</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>将捕捉的图片保存下来。</source>
        <translation>Saves the captured image.</translation>
    </message>
    <message>
        <source>计算电感电容</source>
        <translation>Calculate L/C</translation>
    </message>
    <message>
        <source>根据谐振法计算电感和电容值。绝对幅度不容易测量，但是谐振点却容易测量，这样结果比直接用幅度计算准确。</source>
        <translation>Calculates an inductance or capacitance by the resonance method. The absolute magnitude is hard to measure but the resonance point is easy, so this is more accurate than using the magnitude.</translation>
    </message>
    <message>
        <source>拖动此滚动条可移动指针，选择一个合适的点。注意在读右边光标处的值之前，要先移动该滑块。</source>
        <translation>Drag this slider to move the cursor to a suitable point. Move the slider before reading the cursor values on the right.</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>设置(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>颜色(&amp;C)...</source>
        <translation>&amp;Colours...</translation>
    </message>
    <message>
        <source>串口(&amp;S)</source>
        <translation>&amp;Serial Port</translation>
    </message>
    <message>
        <source>选择设备(&amp;D)...</source>
        <translation>Select &amp;Device...</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>选项(&amp;O)...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>连接测试(&amp;C)</source>
        <translation>&amp;Connection Test</translation>
    </message>
    <message>
        <source>校准信息(&amp;I)...</source>
        <translation>Calibration &amp;Info...</translation>
    </message>
    <message>
        <source>测试结果(&amp;T)...</source>
        <translation>&amp;Test Results...</translation>
    </message>
    <message>
        <source>标准电阻(&amp;R)...</source>
        <translation>Standard &amp;Resistors...</translation>
    </message>
    <message>
        <source>平均次数(&amp;A)</source>
        <translation>&amp;Averaging</translation>
    </message>
    <message>
        <source>开路补偿(&amp;O)...</source>
        <translation>&amp;Open Compensation...</translation>
    </message>
    <message>
        <source>使用开路补偿</source>
        <translation>Use Open Compensation</translation>
    </message>
    <message>
        <source>清除开路补偿</source>
        <translation>Clear Open Compensation</translation>
    </message>
    <message>
        <source>搜索幅度最大值(&amp;P)</source>
        <translation>&amp;Peak Search: Maximum</translation>
    </message>
    <message>
        <source>搜索幅度最小值(&amp;M)</source>
        <translation>Peak Search: &amp;Minimum</translation>
    </message>
    <message>
        <source>电路分析(&amp;A)...</source>
        <translation>Circuit &amp;Analysis...</translation>
    </message>
    <message>
        <source>设为参考曲线(&amp;R)</source>
        <translation>Set as &amp;Reference Curve</translation>
    </message>
    <message>
        <source>清除参考曲线</source>
        <translation>Clear Reference Curve</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>技术支持...</source>
        <translation>Technical Support...</translation>
    </message>
</context>
<context>
    <name>MeasurementReader</name>
    <message>
        <source>测量文件 %1 第 %2 行：%3</source>
        <translation>Measurement file %1, line %2: %3</translation>
    </message>
    <message>
        <source>测量文件 %1：%2</source>
        <translation>Measurement file %1: %2</translation>
    </message>
    <message>
        <source>频率 &quot;%1&quot; 不是不小于 0 的有限数</source>
        <translation>frequency &quot;%1&quot; is not a finite number of at least 0</translation>
    </message>
    <message>
        <source>频率 %1 Hz 不高于上一点的 %2 Hz</source>
        <translation>frequency %1 Hz is not above the previous point&apos;s %2 Hz</translation>
    </message>
    <message>
        <source>选项行中 R 后应为大于 0 的参考阻抗</source>
        <translation>R in the option line must be followed by a reference impedance above 0</translation>
    </message>
    <message>
        <source>选项行中的参数 %1 只用于双端口文件，只能读取单端口文件（S、Z、Y）</source>
        <translation>parameter %1 in the option line is for two-port files; only one-port files (S, Z, Y) can be read</translation>
    </message>
    <message>
        <source>选项行中的 &quot;%1&quot; 无法识别</source>
        <translation>&quot;%1&quot; in the option line is not understood</translation>
    </message>
    <message>
        <source>应有 3 个数（频率和一对值，单端口），实有 %1 个</source>
        <translation>3 numbers expected (frequency and one pair of values, one port), found %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; 不是数</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>没有测量点</source>
        <translation>no measured points</translation>
    </message>
    <message>
        <source>表头应有 frequency_hz 列，以及 magnitude_ohm 和 phase_deg 列或 resistance_ohm 和 reactance_ohm 列</source>
        <translation>the header needs a frequency_hz column and magnitude_ohm and phase_deg or resistance_ohm and reactance_ohm columns</translation>
    </message>
    <message>
        <source>应有 %1 个字段，实有 %2 个</source>
        <translation>%1 fields expected, found %2</translation>
    </message>
    <message>
        <source>%1 列的 &quot;%2&quot; 不是数</source>
        <translation>&quot;%2&quot; in column %1 is not a number</translation>
    </message>
    <message>
        <source>sweep 列的 &quot;%1&quot; 不是扫描序号</source>
        <translation>&quot;%1&quot; in the sweep column is not a sweep number</translation>
    </message>
    <message>
        <source>valid 列应为 1 或 0</source>
        <translation>the valid column must be 1 or 0</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>表头之后没有测量点</source>
        <translation>no measured points after the header</translation>
    </message>
    <message>
        <source>缺少成员 points</source>
        <translation>the member points is missing</translation>
    </message>
    <message>
        <source>points 应为数组</source>
        <translation>points must be an array</translation>
    </message>
    <message>
        <source>points 中没有测量点</source>
        <translation>points holds no measured point</translation>
    </message>
    <message>
        <source>%1 应为对象</source>
        <translation>%1 must be an object</translation>
    </message>
    <message>
        <source>%1.frequency_hz 应为数字</source>
        <translation>%1.frequency_hz must be a number</translation>
    </message>
    <message>
        <source>%1.%2 应为数字</source>
        <translation>%1.%2 must be a number</translation>
    </message>
    <message>
        <source>JSON 中不能有数 %1</source>
        <translation>JSON cannot hold the number %1</translation>
    </message>
    <message>
        <source>JSON 不完整，文件被截断</source>
        <translation>the JSON is incomplete, the file was cut short</translation>
    </message>
    <message>
        <source>不是有效的 JSON（位置 %1）</source>
        <translation>not valid JSON (at %1)</translation>
    </message>
    <message>
        <source>内容不是 JSON 对象</source>
        <translation>the content is not a JSON object</translation>
    </message>
    <message>
        <source>不是 CSV、JSON 或 Touchstone 测量文件</source>
        <translation>not a CSV, JSON or Touchstone measurement file</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>文件太大（%1 字节，最多 %2 字节）</source>
        <translation>the file is too large (%1 bytes, at most %2)</translation>
    </message>
    <message>
        <source>无法打开（%1）</source>
        <translation>cannot be opened (%1)</translation>
    </message>
    <message>
        <source>读取失败（%1）</source>
        <translation>reading failed (%1)</translation>
    </message>
</context>
<context>
    <name>PartLog</name>
    <message>
        <source>无法打开记录文件 %1：%2</source>
        <translation>Cannot open the part log %1: %2</translation>
    </message>
    <message>
        <source>无法写入记录文件 %1：%2</source>
        <translation>Cannot write the part log %1: %2</translation>
    </message>
</context>
<context>
    <name>PointQuality</name>
    <message numerus="yes">
        <source>%n 个点超出量程，不可信（第 %1 点）</source>
        <translation>
            <numerusform>%n point out of range, not trusted (point %1)</numerusform>
            <numerusform>%n points out of range, not trusted (points %1)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个点信号太弱，误差可能超过 5%</source>
        <translation>
            <numerusform>%n point with a weak signal, error may exceed 5%</numerusform>
            <numerusform>%n points with a weak signal, error may exceed 5%</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个点数据损坏</source>
        <translation>
            <numerusform>%n point with damaged data</numerusform>
            <numerusform>%n points with damaged data</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PortDiagnosis</name>
    <message>
        <source>当前用户没有打开该设备的权限：请把用户加入 %1 组（sudo usermod -aG %1 $USER），然后重新登录。</source>
        <translation>You have no permission to open this device: add your user to the group %1 (sudo usermod -aG %1 $USER), then log in again.</translation>
    </message>
    <message>
        <source>当前用户没有打开该设备的权限：请让管理员给该设备开放读写权限。</source>
        <translation>You have no permission to open this device: ask an administrator to grant read and write access to it.</translation>
    </message>
    <message>
        <source>串口正被其它程序使用（进程 %1）。</source>
        <translation>The serial port is in use by another program (process %1).</translation>
    </message>
</context>
<context>
    <name>QtBoxService</name>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>没有选择文件</source>
        <translation>no file chosen</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>保存在：</source>
        <translation>Save in:</translation>
    </message>
    <message>
        <source>保存类型：</source>
        <translation>Save as type:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>查找范围：</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>文件类型：</source>
        <translation>Files of type:</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>（未显示）</source>
        <translation>(hidden)</translation>
    </message>
    <message>
        <source>纵轴：%1（%2）   频率轴：%3</source>
        <translation>Value axis: %1 (%2)   Frequency axis: %3</translation>
    </message>
    <message>
        <source>对数</source>
        <translation>logarithmic</translation>
    </message>
    <message>
        <source>线性</source>
        <translation>linear</translation>
    </message>
    <message>
        <source>校准档位</source>
        <translation>Calibration slot</translation>
    </message>
    <message>
        <source>起始频率</source>
        <translation>Start frequency</translation>
    </message>
    <message>
        <source>步进频率</source>
        <translation>Step frequency</translation>
    </message>
    <message>
        <source>建立周期</source>
        <translation>Settling cycles</translation>
    </message>
    <message>
        <source>平均次数</source>
        <translation>Averages</translation>
    </message>
    <message>
        <source>开路补偿</source>
        <translation>Open compensation</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>芯片温度</source>
        <translation>Chip temperature</translation>
    </message>
    <message>
        <source>测量时间</source>
        <translation>Measured at</translation>
    </message>
    <message>
        <source>校准温度</source>
        <translation>Calibration temperature</translation>
    </message>
    <message>
        <source>校准时间</source>
        <translation>Calibrated at</translation>
    </message>
    <message>
        <source>阻抗测量报告</source>
        <translation>Impedance Measurement Report</translation>
    </message>
    <message>
        <source>日期：%1    程序：network-analyser %2</source>
        <translation>Date: %1    Program: network-analyser %2</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>标记</source>
        <translation>Markers</translation>
    </message>
    <message>
        <source>扫描与校准</source>
        <translation>Sweep and calibration</translation>
    </message>
    <message>
        <source>阻抗曲线</source>
        <translation>Impedance curves</translation>
    </message>
</context>
<context>
    <name>ReportCommand</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 后缺少它的值。</source>
        <translation>%1 needs a value after it.</translation>
    </message>
    <message>
        <source>--view 应为 %1 之一，却是“%2”。</source>
        <translation>--view must be one of %1, not “%2”.</translation>
    </message>
    <message>
        <source>--value-axis 应为 log 或 linear，却是“%1”。</source>
        <translation>--value-axis must be log or linear, not “%1”.</translation>
    </message>
    <message>
        <source>--language 应为 zh 或 en，却是“%1”。</source>
        <translation>--language must be zh or en, not “%1”.</translation>
    </message>
    <message>
        <source>未知的选项“%1”。</source>
        <translation>Unknown option “%1”.</translation>
    </message>
    <message>
        <source>report 需要至少一个测量文件。</source>
        <translation>report needs at least one measurement file.</translation>
    </message>
    <message>
        <source>report 需要 --output &lt;文件&gt;（PDF）。</source>
        <translation>report needs --output &lt;file&gt; (PDF).</translation>
    </message>
    <message>
        <source>--output &lt;文件&gt;</source>
        <translation>--output &lt;file&gt;</translation>
    </message>
    <message>
        <source>报告写入的 PDF 文件（必需）</source>
        <translation>the PDF file the report is written to (required)</translation>
    </message>
    <message>
        <source>--view &lt;量&gt;</source>
        <translation>--view &lt;quantity&gt;</translation>
    </message>
    <message>
        <source>曲线显示的量：%1（默认 z，即 |Z|）</source>
        <translation>the quantity drawn: %1 (default z, that is |Z|)</translation>
    </message>
    <message>
        <source>纵轴对数或线性（默认：相位、R、X 线性，其余对数）</source>
        <translation>logarithmic or linear value axis (default: linear for phase, R and X, else logarithmic)</translation>
    </message>
    <message>
        <source>频率轴取对数</source>
        <translation>logarithmic frequency axis</translation>
    </message>
    <message>
        <source>报告和消息的语言：中文（zh）或英文（en）；默认按窗口中的选择，否则按 LANGUAGE 或 LANG</source>
        <translation>the language of the report and the messages: Chinese (zh) or English (en); default: the window&apos;s choice, else LANGUAGE or LANG</translation>
    </message>
    <message>
        <source>列出这些选项</source>
        <translation>list these options</translation>
    </message>
    <message>
        <source>用法：network-analyser report 文件... --output &lt;报告.pdf&gt; [选项]
把测量文件（CSV、JSON、Touchstone）画成曲线，写成 PDF 报告。不需要窗口系统。

选项：
</source>
        <translation>Usage: network-analyser report FILE... --output &lt;report.pdf&gt; [options]
Draws measurement files (CSV, JSON, Touchstone) as curves into a PDF report. No window system needed.

Options:
</translation>
    </message>
    <message>
        <source>
退出状态：0 完成；1 报告未能写出；2 用法错误、没有文件或文件无法读取。
</source>
        <translation>
Exit status: 0 done; 1 the report could not be written; 2 usage error, no file, or a file that cannot be read.
</translation>
    </message>
    <message>
        <source>报告%1所在的文件夹不存在。</source>
        <translation>The folder of the report %1 does not exist.</translation>
    </message>
    <message>
        <source>报告最多画 %1 条曲线，%2 使曲线超过此数。</source>
        <translation>A report draws at most %1 traces; %2 takes it past that.</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>无法写入报告%1：%2</source>
        <translation>Cannot write the report %1: %2</translation>
    </message>
</context>
<context>
    <name>ResonanceCalculator</name>
    <message>
        <source>输入错误！</source>
        <translation>Invalid input!</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>    利用谐振法测量电感或者电容值。当输入值为电感时，计算结果为电容值；当输入值为电容时，计算结果为电感值。请输入电感或者电容的值</source>
        <translation>    Measures an inductance or a capacitance by resonance at the cursor&apos;s frequency. Enter an inductance to get the capacitance, or a capacitance to get the inductance. Enter the inductance or capacitance:</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>计算结果为： %1</source>
        <translation>Result: %1</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>SerialControl</name>
    <message>
        <source>串口不存在</source>
        <translation>the serial port does not exist</translation>
    </message>
    <message>
        <source>串口已经打开</source>
        <translation>the serial port is already open</translation>
    </message>
    <message>
        <source>无效的串口设置</source>
        <translation>invalid serial port settings</translation>
    </message>
    <message>
        <source>串口已被其他程序占用</source>
        <translation>the serial port is in use by another program</translation>
    </message>
    <message>
        <source>串口没有打开</source>
        <translation>the serial port is not open</translation>
    </message>
    <message>
        <source>没有访问该串口的权限</source>
        <translation>no permission to access the serial port</translation>
    </message>
    <message>
        <source>串口读写错误</source>
        <translation>serial port read or write error</translation>
    </message>
    <message>
        <source>串口已断开</source>
        <translation>the serial port was disconnected</translation>
    </message>
    <message>
        <source>串口错误</source>
        <translation>serial port error</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>设置文件已损坏，原文件已备份为 %1</source>
        <translation>The settings file was damaged; the original is backed up as %1</translation>
    </message>
    <message>
        <source>设置文件已损坏且无法备份，退出时不会保存设置。</source>
        <translation>The settings file is damaged and cannot be backed up; settings will not be saved at exit.</translation>
    </message>
    <message>
        <source>设置文件不可写，退出时无法保存设置：%1</source>
        <translation>The settings file is not writable; settings cannot be saved at exit: %1</translation>
    </message>
    <message>
        <source>网络分析仪：设置文件已损坏且无法备份，设置未保存：%1</source>
        <translation>Network Analyser: the settings file is damaged and cannot be backed up; settings not saved: %1</translation>
    </message>
    <message>
        <source>网络分析仪：设置未能保存，%1 不可写。</source>
        <translation>Network Analyser: settings not saved, %1 is not writable.</translation>
    </message>
</context>
<context>
    <name>SetupFile</name>
    <message>
        <source>配置文件 %1 的内容不是 JSON 对象</source>
        <translation>The setup file %1 does not hold a JSON object</translation>
    </message>
    <message>
        <source>配置文件 %1 不是有效的 JSON（位置 %2）</source>
        <translation>The setup file %1 is not valid JSON (offset %2)</translation>
    </message>
    <message>
        <source>format 应为 &quot;%1&quot;，这不是本程序的配置文件</source>
        <translation>format must be &quot;%1&quot;: this is not a setup file of this program</translation>
    </message>
    <message>
        <source>version 应为 %1，不支持此版本</source>
        <translation>version must be %1: this version is not supported</translation>
    </message>
    <message>
        <source>calibration 不能为空</source>
        <translation>calibration cannot be empty</translation>
    </message>
    <message>
        <source>limits 应为数组</source>
        <translation>limits must be an array</translation>
    </message>
    <message>
        <source>配置文件 %1：%2</source>
        <translation>Setup file %1: %2</translation>
    </message>
    <message>
        <source>有未知的成员 &quot;%1&quot;</source>
        <translation>unknown member &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 中有未知的成员 &quot;%2&quot;</source>
        <translation>unknown member &quot;%2&quot; in %1</translation>
    </message>
    <message>
        <source>%1 应为对象</source>
        <translation>%1 must be an object</translation>
    </message>
    <message>
        <source>%1 应为文本</source>
        <translation>%1 must be text</translation>
    </message>
    <message>
        <source>%1 应为数字</source>
        <translation>%1 must be a number</translation>
    </message>
    <message>
        <source>sweep.start_hz 应为不小于 0 的整数</source>
        <translation>sweep.start_hz must be a whole number not below 0</translation>
    </message>
    <message>
        <source>sweep.step_hz 应大于 0</source>
        <translation>sweep.step_hz must be greater than 0</translation>
    </message>
    <message>
        <source>sweep.cycles 应为 1 到 255 的整数</source>
        <translation>sweep.cycles must be a whole number from 1 to 255</translation>
    </message>
    <message>
        <source>sweep.range &quot;%1&quot; 不是可选的量程（1K、10K、100K、1M）</source>
        <translation>sweep.range &quot;%1&quot; is not a range (1K, 10K, 100K, 1M)</translation>
    </message>
    <message>
        <source>sweep.voltage &quot;%1&quot; 不是可选的电压（2、1、0.4、0.2）</source>
        <translation>sweep.voltage &quot;%1&quot; is not a drive level (2, 1, 0.4, 0.2)</translation>
    </message>
    <message>
        <source>sweep.gain &quot;%1&quot; 不是可选的增益（1、5）</source>
        <translation>sweep.gain &quot;%1&quot; is not a gain (1, 5)</translation>
    </message>
    <message>
        <source>sweep 的起始频率加 100 倍步长为 %1 Hz，超过 %2 Hz</source>
        <translation>the sweep&apos;s start plus 100 steps is %1 Hz, above %2 Hz</translation>
    </message>
    <message>
        <source>%1 不能同时有 at_hz 与 from_hz、to_hz</source>
        <translation>%1 cannot have both at_hz and from_hz, to_hz</translation>
    </message>
    <message>
        <source>%1 缺少 at_hz，或 from_hz 与 to_hz</source>
        <translation>%1 lacks at_hz, or from_hz and to_hz</translation>
    </message>
    <message>
        <source>%1 缺少 to_hz</source>
        <translation>%1 lacks to_hz</translation>
    </message>
    <message>
        <source>%1 缺少 from_hz</source>
        <translation>%1 lacks from_hz</translation>
    </message>
    <message>
        <source>%1 不能同时有 nominal 与 min、max</source>
        <translation>%1 cannot have both nominal and min, max</translation>
    </message>
    <message>
        <source>%1 缺少 min、max 或 nominal</source>
        <translation>%1 lacks min, max or nominal</translation>
    </message>
    <message>
        <source>%1 缺少 tolerance_percent</source>
        <translation>%1 lacks tolerance_percent</translation>
    </message>
    <message>
        <source>%1 的 tolerance_percent 缺少 nominal</source>
        <translation>the tolerance_percent of %1 lacks nominal</translation>
    </message>
    <message>
        <source>%1 的 min %2 大于 max %3</source>
        <translation>the min %2 of %1 is greater than its max %3</translation>
    </message>
    <message>
        <source>%1.tolerance_percent 不能为负</source>
        <translation>%1.tolerance_percent cannot be negative</translation>
    </message>
    <message>
        <source>%1 的频段 %2 … %3 Hz 内没有测量点</source>
        <translation>the band %2 … %3 Hz of %1 holds no measured point</translation>
    </message>
    <message>
        <source>bins 缺少 %1</source>
        <translation>bins lacks %1</translation>
    </message>
    <message>
        <source>%1 应为数组</source>
        <translation>%1 must be an array</translation>
    </message>
    <message>
        <source>%1 不能为空</source>
        <translation>%1 cannot be empty</translation>
    </message>
    <message>
        <source>%1 不能为负</source>
        <translation>%1 cannot be negative</translation>
    </message>
    <message>
        <source>%1 缺少 quantity</source>
        <translation>%1 lacks quantity</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; 不是可用的量</source>
        <translation>%1 &quot;%2&quot; is not a known quantity</translation>
    </message>
    <message>
        <source>%1 %2 Hz 不在扫频范围 %3 … %4 Hz 内</source>
        <translation>%1 %2 Hz is outside the sweep %3 … %4 Hz</translation>
    </message>
    <message>
        <source>配置文件 %1 不是普通文件</source>
        <translation>The setup file %1 is not a regular file</translation>
    </message>
    <message>
        <source>配置文件 %1 太大（%2 字节，最多 %3 字节）</source>
        <translation>The setup file %1 is too large (%2 bytes, at most %3 bytes)</translation>
    </message>
    <message>
        <source>无法读取配置文件 %1</source>
        <translation>Cannot read the setup file %1</translation>
    </message>
    <message>
        <source>配置文件 %1 不存在</source>
        <translation>The setup file %1 does not exist</translation>
    </message>
    <message>
        <source>无法写入配置文件 %1：%2</source>
        <translation>Cannot write the setup file %1: %2</translation>
    </message>
</context>
<context>
    <name>SweepChecks</name>
    <message>
        <source>（建议使用 %1 量程）</source>
        <translation> (use the %1 range)</translation>
    </message>
    <message>
        <source>（建议把输入增益改为 %1）</source>
        <translation> (set the input gain to %1)</translation>
    </message>
    <message>
        <source>（建议把输出电压改为 %1）</source>
        <translation> (set the drive level to %1)</translation>
    </message>
</context>
<context>
    <name>SweepOutput</name>
    <message>
        <source>标准输出</source>
        <translation>standard output</translation>
    </message>
</context>
<context>
    <name>TracePlot</name>
    <message>
        <source>相位</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>数据−记忆 </source>
        <translation>Data−Memory </translation>
    </message>
    <message>
        <source>数据/记忆 </source>
        <translation>Data/Memory </translation>
    </message>
    <message>
        <source>没有曲线</source>
        <translation>No traces</translation>
    </message>
</context>
<context>
    <name>WindowOptions</name>
    <message>
        <source>COM1 对应的串口设备（默认：保存的选择或 USB 串口，否则 /dev/ttyS0）。</source>
        <translation>Serial device for COM1 (default: the stored choice or a USB serial port, else /dev/ttyS0).</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>device</translation>
    </message>
    <message>
        <source>COM2 对应的串口设备（默认：保存的选择或 USB 串口，否则 /dev/ttyS1）。</source>
        <translation>Serial device for COM2 (default: the stored choice or a USB serial port, else /dev/ttyS1).</translation>
    </message>
    <message>
        <source>在 COM1 上连接内置的模拟仪器。</source>
        <translation>Connect the built-in simulated instrument on COM1.</translation>
    </message>
    <message>
        <source>启动后打开配置文件（同“文件 → 打开配置”）。</source>
        <translation>Open a setup file after start (as File → Open Setup).</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>启动后把主窗口保存为 PNG 图片，然后退出。</source>
        <translation>Save the main window as a PNG picture after start, then quit.</translation>
    </message>
    <message>
        <source>把主窗口和各个对话框保存为 PNG 图片到该文件夹，然后退出。</source>
        <translation>Save the main window and each dialog as PNG pictures into this folder, then quit.</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>主窗口显示后经过指定毫秒数退出。</source>
        <translation>Quit this many milliseconds after the main window is shown.</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>界面语言：zh（中文）或 en（英文）；默认：选项中的选择，否则 LANGUAGE 或 LANG。</source>
        <translation>Language of the windows: zh (Chinese) or en (English); default: the choice in Options, else LANGUAGE or LANG.</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>language</translation>
    </message>
    <message>
        <source>显示帮助。</source>
        <translation>Show this help.</translation>
    </message>
    <message>
        <source>显示版本。</source>
        <translation>Show the version.</translation>
    </message>
    <message>
        <source>network-analyser：没有可用的显示，无法打开窗口；不开窗口测量请用 network-analyser measure …，要在虚拟的显示上打开窗口请用 xvfb-run network-analyser。
</source>
        <translation>network-analyser: no display is available to open the windows on; to measure without windows use network-analyser measure …, to open the windows on a virtual display use xvfb-run network-analyser.
</translation>
    </message>
    <message>
        <source>用法：network-analyser [选项]
网络分析仪：阻抗分析仪的上位机程序

选项：
</source>
        <translation>Usage: network-analyser [options]
Network Analyser: the front end of an impedance analyser

Options:
</translation>
    </message>
    <message>
        <source>network-analyser：%1</source>
        <translation>network-analyser: %1</translation>
    </message>
    <message>
        <source>network-analyser：--language 只能是 zh 或 en：“%1”</source>
        <translation>network-analyser: --language must be zh or en: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>网络分析仪 %1</source>
        <translation>Network Analyser %1</translation>
    </message>
</context>
<context>
    <name>na::app::Program</name>
    <message>
        <source>网络分析仪：无法为模拟仪器打开伪终端。</source>
        <translation>Network Analyser: cannot open a pseudo-terminal for the simulated instrument.</translation>
    </message>
    <message>
        <source>模拟仪器(&amp;M)</source>
        <translation>Si&amp;mulated Instrument</translation>
    </message>
</context>
<context>
    <name>na::app::SimulatorWindow</name>
    <message>
        <source>标准电阻 1kΩ</source>
        <translation>Standard resistor 1kΩ</translation>
    </message>
    <message>
        <source>标准电阻 10kΩ</source>
        <translation>Standard resistor 10kΩ</translation>
    </message>
    <message>
        <source>标准电阻 100kΩ</source>
        <translation>Standard resistor 100kΩ</translation>
    </message>
    <message>
        <source>标准电阻 1MΩ</source>
        <translation>Standard resistor 1MΩ</translation>
    </message>
    <message>
        <source>串联RLC 100Ω, 10mH, 22nF（谐振约10.7kHz，用1KΩ量程）</source>
        <translation>Series RLC 100Ω, 10mH, 22nF (resonance near 10.7kHz, use the 1KΩ range)</translation>
    </message>
    <message>
        <source>并联RC 10kΩ ∥ 2.2nF</source>
        <translation>Parallel RC 10kΩ ∥ 2.2nF</translation>
    </message>
    <message>
        <source>电容 10nF</source>
        <translation>Capacitor 10nF</translation>
    </message>
    <message>
        <source>电感 100mH</source>
        <translation>Inductor 100mH</translation>
    </message>
    <message>
        <source>开路</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>短路</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>模拟仪器</source>
        <translation>Simulated Instrument</translation>
    </message>
    <message>
        <source>程序正在使用内置的模拟仪器（COM1：%1）。
请选择接在测试端的元件；仪器的量程开关跟随主窗口的“附近量程”。</source>
        <translation>The program is using the built-in simulated instrument (COM1: %1).
Choose the component on the test terminals; the instrument&apos;s range switch follows the main window&apos;s range.</translation>
    </message>
    <message>
        <source>被测元件</source>
        <translation>Device under test</translation>
    </message>
    <message>
        <source>自定义：</source>
        <translation>Custom:</translation>
    </message>
    <message>
        <source>例如 4.7k、R=10,L=1m,C=220n、R=10k||C=10n</source>
        <translation>e.g. 4.7k, R=10,L=1m,C=220n, R=10k||C=10n</translation>
    </message>
    <message>
        <source>接上</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>模拟条件</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>芯片温度：</source>
        <translation>Chip temperature:</translation>
    </message>
    <message>
        <source>夹具电容：</source>
        <translation>Fixture capacitance:</translation>
    </message>
    <message>
        <source>噪声：</source>
        <translation>Noise:</translation>
    </message>
    <message>
        <source>当前元件：%1</source>
        <translation>Connected: %1</translation>
    </message>
</context>
<context>
    <name>na::cli::CommandRun</name>
    <message>
        <source>无法读取配置文件%1。</source>
        <translation>Cannot read the setup file %1.</translation>
    </message>
    <message>
        <source>配置文件%1与命令行的扫描参数合起来不能用：%2</source>
        <translation>The setup file %1 with the command line&apos;s sweep options cannot be used: %2</translation>
    </message>
    <message>
        <source>配置文件%1没有给出校准文件，命令行也没有 --calibration &lt;文件&gt;。</source>
        <translation>The setup file %1 names no calibration file, nor does the command line give --calibration &lt;file&gt;.</translation>
    </message>
    <message>
        <source>配置文件%1没有限值，也没有分档：--log 没有可记录的判定。</source>
        <translation>The setup file %1 has no limits and no bins: --log has no verdict to record.</translation>
    </message>
    <message>
        <source>校准文件%1所在的文件夹不存在。</source>
        <translation>The folder of the calibration file %1 does not exist.</translation>
    </message>
    <message>
        <source>校准文件%1是为另一种扫描做的：%2。文件没有改动；请用文件的扫描参数校准，或换一个校准文件。</source>
        <translation>The calibration file %1 was made for another sweep: %2. The file is unchanged; calibrate with the file&apos;s sweep settings, or use another calibration file.</translation>
    </message>
    <message>
        <source>文件没有改动。</source>
        <translation> The file is unchanged.</translation>
    </message>
    <message>
        <source>接上%1标准电阻，</source>
        <translation>Connect the %1 standard resistor and </translation>
    </message>
    <message>
        <source>校准文件%1不存在，没有 %2 的校准。%3用下面的命令校准：
  %4</source>
        <translation>The calibration file %1 does not exist: no calibration for %2. %3calibrate with:
  %4</translation>
    </message>
    <message>
        <source>校准文件%1是为另一种扫描做的：%2，没有本次扫描的 %3 校准。%4校准到另一个文件：
  %5
测量时用 --calibration %6。</source>
        <translation>The calibration file %1 was made for another sweep: %2; it has no %3 calibration for this sweep. %4calibrate into another file:
  %5
and measure with --calibration %6.</translation>
    </message>
    <message>
        <source>校准文件%1中没有 %2 的校准。%3用下面的命令校准：
  %4</source>
        <translation>The calibration file %1 has no calibration for %2. %3calibrate with:
  %4</translation>
    </message>
    <message>
        <source>输出文件%1所在的文件夹不存在。</source>
        <translation>The folder of the output file %1 does not exist.</translation>
    </message>
    <message>
        <source>记录文件%1所在的文件夹不存在。</source>
        <translation>The folder of the part log %1 does not exist.</translation>
    </message>
    <message>
        <source>拟合结果文件%1所在的文件夹不存在。</source>
        <translation>The folder of the fit file %1 does not exist.</translation>
    </message>
    <message>
        <source>无法为模拟仪器打开伪终端。</source>
        <translation>Cannot open a pseudo-terminal for the simulated instrument.</translation>
    </message>
    <message>
        <source>正在 %1上查找仪器……</source>
        <translation>Looking for the instrument on %1…</translation>
    </message>
    <message>
        <source>在 %1上找到仪器。</source>
        <translation>Instrument found on %1.</translation>
    </message>
    <message>
        <source>  %1：无法打开（%2）</source>
        <translation>  %1: cannot open (%2)</translation>
    </message>
    <message>
        <source>  %1：没有回答</source>
        <translation>  %1: no answer</translation>
    </message>
    <message>
        <source>校准 %1</source>
        <translation>Calibrating %1</translation>
    </message>
    <message>
        <source>开路补偿 %1</source>
        <translation>Open compensation %1</translation>
    </message>
    <message>
        <source>第 %1/%2 次扫描</source>
        <translation>Sweep %1/%2</translation>
    </message>
    <message>
        <source>第 %1 次扫描</source>
        <translation>Sweep %1</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Sweep</translation>
    </message>
    <message>
        <source>（平均 %1/%2）</source>
        <translation> (average %1/%2)</translation>
    </message>
    <message>
        <source>：%1/%2 点</source>
        <translation>: %1/%2 points</translation>
    </message>
    <message>
        <source>%1。校准文件%2没有改动；确认标准电阻无误时加 --accept-doubtful 照样写入。</source>
        <translation>%1. The calibration file %2 is unchanged; if the standard resistor is right, add --accept-doubtful to write it all the same.</translation>
    </message>
    <message>
        <source>无法写入校准文件%1：%2</source>
        <translation>Cannot write the calibration file %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>，%n 次扫描平均</source>
        <translation>
            <numerusform>, %n sweep averaged</numerusform>
            <numerusform>, %n sweeps averaged</numerusform>
        </translation>
    </message>
    <message>
        <source>已校准 %1：标准电阻 %2 Ω，%3，时间 %4%5</source>
        <translation>Calibrated %1: standard resistor %2 Ω, %3, time %4%5</translation>
    </message>
    <message>
        <source>芯片温度: 未知</source>
        <translation>Chip temp: unknown</translation>
    </message>
    <message>
        <source>已存储 %1 的开路补偿</source>
        <translation>Open compensation of %1 stored</translation>
    </message>
    <message numerus="yes">
        <source>（%n 次扫描平均）</source>
        <translation>
            <numerusform> (%n sweep averaged)</numerusform>
            <numerusform> (%n sweeps averaged)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>，%n 个点超出量程，这些点不作补偿</source>
        <translation>
            <numerusform>; %n point out of range is not compensated</numerusform>
            <numerusform>; %n points out of range are not compensated</numerusform>
        </translation>
    </message>
    <message>
        <source>无法写入%1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>测量结果没有写出</source>
        <translation>the measurement was not written</translation>
    </message>
    <message numerus="yes">
        <source>第 %1 次扫描没有写出，已完成的 %n 次扫描已写入%2</source>
        <translation>
            <numerusform>sweep %1 was not written, the %n sweep completed is written to %2</numerusform>
            <numerusform>sweep %1 was not written, the %n sweeps completed are written to %2</numerusform>
        </translation>
    </message>
    <message>
        <source>第 1 次扫描没有写出</source>
        <translation>sweep 1 was not written</translation>
    </message>
    <message>
        <source>%1，超过了 --max-drift %2，%3。接上%4标准电阻，用下面的命令重新校准：
  %5</source>
        <translation>%1, beyond --max-drift %2; %3. Connect the %4 standard resistor and recalibrate with:
  %5</translation>
    </message>
    <message>
        <source>警告：</source>
        <translation>Warning: </translation>
    </message>
    <message numerus="yes">
        <source>已中断；已完成的 %n 次扫描已写入%1。</source>
        <translation>
            <numerusform>Interrupted; the %n sweep completed is written to %1.</numerusform>
            <numerusform>Interrupted; the %n sweeps completed are written to %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>已中断。</source>
        <translation>Interrupted.</translation>
    </message>
    <message>
        <source>校准文件%1是一个文件夹。</source>
        <translation>The calibration file %1 is a folder.</translation>
    </message>
    <message>
        <source>输出文件%1是一个文件夹。</source>
        <translation>The output file %1 is a folder.</translation>
    </message>
    <message>
        <source>记录文件%1是一个文件夹。</source>
        <translation>The log file %1 is a folder.</translation>
    </message>
    <message>
        <source>输出文件%1已有内容，没有写入：接着写用 --append，覆盖用 --overwrite。</source>
        <translation>The output file %1 has content and was not written: --append continues it, --overwrite replaces it.</translation>
    </message>
    <message>
        <source>输出文件%1不是本程序的 JSON Lines 扫描记录，不能用 --append 接着写；文件没有改动。请换一个文件，或用 --overwrite 覆盖。</source>
        <translation>The output file %1 is not this program&apos;s JSON Lines log and cannot be continued with --append; the file is unchanged. Choose another file, or replace it with --overwrite.</translation>
    </message>
    <message>
        <source>输出文件%1的列与本次记录的不同，不能用 --append 接着写；文件没有改动。请换一个文件，或用 --overwrite 覆盖。</source>
        <translation>The output file %1 has other columns than this log and cannot be continued with --append; the file is unchanged. Choose another file, or replace it with --overwrite.</translation>
    </message>
    <message>
        <source>COM%1（%2）</source>
        <translation>COM%1 (%2)</translation>
    </message>
</context>
<context>
    <name>na::control::MeasurementController</name>
    <message>
        <source>超出量程，请选择合适的量程</source>
        <translation>Out of range: choose a suitable range</translation>
    </message>
    <message>
        <source>校准结果可疑，请检查标准电阻</source>
        <translation>Doubtful calibration: check the standard resistor</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>Invalid</translation>
    </message>
</context>
<context>
    <name>na::control::TraceSet</name>
    <message>
        <source>当前测量</source>
        <translation>Live measurement</translation>
    </message>
    <message>
        <source>参考曲线</source>
        <translation>Reference curve</translation>
    </message>
</context>
<context>
    <name>na::plot::PlotView</name>
    <message>
        <source>波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。</source>
        <translation>The plot. The upper half shows the magnitude of the impedance, the lower half its phase.</translation>
    </message>
</context>
<context>
    <name>na::ui::AboutWindow</name>
    <message>
        <source>关于网络分析仪</source>
        <translation>About Network Analyser</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>    网络分析仪用来对一个元件网络进行传输特性分析。</source>
        <translation>    Analyses the transfer characteristics of a component network.</translation>
    </message>
    <message>
        <source>版权声明</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>警告：本程序是自由软件，按 GNU 通用公共许可证第 3 版或更新版本发布，可依此许可证复制、修改和分发，不提供任何担保。</source>
        <translation>Warning: this is free software under the GNU GPL, version 3 or later; you may copy, modify and share it under its terms. No warranty.</translation>
    </message>
    <message>
        <source>版本  V%1  保留所有权利。</source>
        <translation>Version  V%1  All rights reserved.</translation>
    </message>
</context>
<context>
    <name>na::ui::CalibrationInfoWindow</name>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>校准信息</source>
        <translation>Calibration Information</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>Drive level</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>校准时温度</source>
        <translation>Temperature at calibration</translation>
    </message>
    <message>
        <source>校准时间</source>
        <translation>Calibrated at</translation>
    </message>
    <message>
        <source>距今</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>上次测量的漂移</source>
        <translation>Drift at last sweep</translation>
    </message>
    <message>
        <source>未测量</source>
        <translation>not measured</translation>
    </message>
    <message>
        <source>不到 1 分钟</source>
        <translation>under 1 minute</translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 小时</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>hours, then minutes</comment>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n 天</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message>
        <source>%1（可疑）</source>
        <translation>%1 (doubtful)</translation>
    </message>
    <message>
        <source>还没有校准过的量程。</source>
        <translation>No range has been calibrated yet.</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 个已校准的量程。芯片温度比校准时变化 %1℃ 以上时，建议重新校准。</source>
        <translation>
            <numerusform>%n range calibrated. Calibrate again when the chip temperature has changed by more than %1℃ since calibration.</numerusform>
            <numerusform>%n ranges calibrated. Calibrate again when the chip temperature has changed by more than %1℃ since calibration.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>na::ui::CircuitWindow</name>
    <message>
        <source>R+L+C 串联</source>
        <translation>R+L+C series</translation>
    </message>
    <message>
        <source>R‖L‖C 并联</source>
        <translation>R‖L‖C parallel</translation>
    </message>
    <message>
        <source>R+L 串联</source>
        <translation>R+L series</translation>
    </message>
    <message>
        <source>R+C 串联</source>
        <translation>R+C series</translation>
    </message>
    <message>
        <source>R‖C 并联</source>
        <translation>R‖C parallel</translation>
    </message>
    <message>
        <source>有效的点只有 %1 个，此模型至少需要 %2 个，不作拟合</source>
        <translation>Only %1 valid points; this model needs at least %2, no fit</translation>
    </message>
    <message>
        <source>无法拟合这条曲线</source>
        <translation>This curve cannot be fitted</translation>
    </message>
    <message>
        <source>残差远超各点的测量误差且有规律：此模型不符合这条曲线</source>
        <translation>The residuals far exceed the points&apos; errors and follow a pattern: this model does not fit the curve</translation>
    </message>
    <message>
        <source>拟合未收敛：曲线不能确定此模型的全部元件</source>
        <translation>The fit did not converge: the curve cannot determine every element of this model</translation>
    </message>
    <message>
        <source>拟合良好</source>
        <translation>Good fit</translation>
    </message>
    <message>
        <source>拟合可疑</source>
        <translation>Doubtful fit</translation>
    </message>
    <message>
        <source>模型不符</source>
        <translation>Wrong model</translation>
    </message>
    <message>
        <source>电路分析</source>
        <translation>Circuit Analysis</translation>
    </message>
    <message>
        <source>光标处</source>
        <translation>At the cursor</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>阻抗 |Z|</source>
        <translation>Impedance |Z|</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>电阻 R</source>
        <translation>Resistance R</translation>
    </message>
    <message>
        <source>电抗 X</source>
        <translation>Reactance X</translation>
    </message>
    <message>
        <source>品质因数 Q</source>
        <translation>Quality factor Q</translation>
    </message>
    <message>
        <source>损耗因数 D</source>
        <translation>Dissipation factor D</translation>
    </message>
    <message>
        <source>串联 Rs</source>
        <translation>Series Rs</translation>
    </message>
    <message>
        <source>串联 Ls/Cs</source>
        <translation>Series Ls/Cs</translation>
    </message>
    <message>
        <source>并联 Rp</source>
        <translation>Parallel Rp</translation>
    </message>
    <message>
        <source>并联 Lp/Cp</source>
        <translation>Parallel Lp/Cp</translation>
    </message>
    <message>
        <source>与参考曲线之差</source>
        <translation>Against the reference curve</translation>
    </message>
    <message>
        <source>|Z| 之差</source>
        <translation>|Z| difference</translation>
    </message>
    <message>
        <source>相位之差</source>
        <translation>Phase difference</translation>
    </message>
    <message>
        <source>等效电路拟合</source>
        <translation>Equivalent circuit fit</translation>
    </message>
    <message>
        <source>选择用来解释整条曲线的等效电路。</source>
        <translation>Choose the equivalent circuit that explains the whole curve.</translation>
    </message>
    <message>
        <source>模型</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>谐振频率 f0</source>
        <translation>Resonance f0</translation>
    </message>
    <message>
        <source>残差</source>
        <translation>Residual</translation>
    </message>
    <message>
        <source>拟合质量</source>
        <translation>Fit quality</translation>
    </message>
    <message>
        <source>与各点自身的测量误差相比，残差是否在误差之内、是否有规律。</source>
        <translation>Whether the residuals lie within the points&apos; own measurement errors, and whether they follow a pattern.</translation>
    </message>
    <message>
        <source>所用点数</source>
        <translation>Points used</translation>
    </message>
    <message>
        <source>略去点数</source>
        <translation>Points left out</translation>
    </message>
    <message>
        <source>饱和、无信号、信号太弱或数据损坏的点不参加拟合。</source>
        <translation>Saturated points, points without signal, with a weak signal or damaged data take no part in the fit.</translation>
    </message>
    <message>
        <source>在图上显示拟合曲线</source>
        <translation>Show the fitted curve on the plot</translation>
    </message>
    <message>
        <source>把拟合出的阻抗模值和相位以虚线画在波形显示区上。</source>
        <translation>Draws the fitted |Z| and phase as dashed lines on the plot.</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Traces</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>选择图上显示的量。</source>
        <translation>Choose the quantity the plot shows.</translation>
    </message>
    <message>
        <source>对数纵轴</source>
        <translation>Log values</translation>
    </message>
    <message>
        <source>对数频率</source>
        <translation>Log frequency</translation>
    </message>
    <message>
        <source>固定刻度</source>
        <translation>Fixed scale</translation>
    </message>
    <message>
        <source>保持各轴现在的范围，不随曲线变化。滚轮缩放频率，拖出矩形放大，双击恢复全部。</source>
        <translation>Keeps the axes&apos; present spans whatever the traces do. The wheel zooms the frequency, a dragged rectangle zooms in, a double click shows everything again.</translation>
    </message>
    <message>
        <source>右轴</source>
        <translation>Right axis</translation>
    </message>
    <message>
        <source>在右纵轴上同时显示的第二个量（虚线）。</source>
        <translation>A second quantity shown on the right-hand axis (dashed).</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>对数</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>右纵轴取对数。</source>
        <translation>A logarithmic right-hand axis.</translation>
    </message>
    <message>
        <source>运算</source>
        <translation>Maths</translation>
    </message>
    <message>
        <source>当前测量与一条保存的曲线（记忆）之差或之比，画在右纵轴上。</source>
        <translation>The difference or ratio of the live measurement and a stored trace (memory), drawn on the right-hand axis.</translation>
    </message>
    <message>
        <source>数据−记忆</source>
        <translation>Data−Memory</translation>
    </message>
    <message>
        <source>数据/记忆</source>
        <translation>Data/Memory</translation>
    </message>
    <message>
        <source>记忆</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>存为曲线</source>
        <translation>Store trace</translation>
    </message>
    <message>
        <source>把当前测量保存为一条曲线，以当前时间命名。</source>
        <translation>Keeps the live measurement as a trace named after the time.</translation>
    </message>
    <message>
        <source>打开...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>打开测量文件（CSV、JSON、Touchstone）作为一条曲线。</source>
        <translation>Opens a measurement file (CSV, JSON, Touchstone) as a trace.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除选中的曲线。</source>
        <translation>Deletes the selected trace.</translation>
    </message>
    <message>
        <source>保存报告...</source>
        <translation>Save Report...</translation>
    </message>
    <message>
        <source>把曲线、拟合和扫描设置写成 PDF 报告。</source>
        <translation>Writes the traces, the fit and the sweep&apos;s settings as a PDF report.</translation>
    </message>
    <message>
        <source>保存图片...</source>
        <translation>Save Picture...</translation>
    </message>
    <message>
        <source>把曲线图保存为 PNG 或 SVG 图片。</source>
        <translation>Saves the plot as a PNG or SVG picture.</translation>
    </message>
    <message>
        <source>标记</source>
        <translation>Markers</translation>
    </message>
    <message>
        <source>参考</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>把当前标记设为参考（再按一次取消）：其余标记显示与它之差。</source>
        <translation>Makes the active marker the reference (press again to undo): the other markers show their difference to it.</translation>
    </message>
    <message>
        <source>删除标记</source>
        <translation>Delete marker</translation>
    </message>
    <message>
        <source>删除当前标记。</source>
        <translation>Deletes the active marker.</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>删除全部标记。</source>
        <translation>Deletes every marker.</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>把标记表复制为文本（以制表符分隔）。</source>
        <translation>Copies the marker table as text (tab-separated).</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>把当前标记移到频段内所示量的最大值。</source>
        <translation>Moves the active marker to the shown quantity&apos;s maximum within the band.</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>把当前标记移到频段内所示量的最小值。</source>
        <translation>Moves the active marker to the shown quantity&apos;s minimum within the band.</translation>
    </message>
    <message>
        <source>◀峰</source>
        <translation>◀Peak</translation>
    </message>
    <message>
        <source>左边的下一个峰。</source>
        <translation>The next peak to the left.</translation>
    </message>
    <message>
        <source>峰▶</source>
        <translation>Peak▶</translation>
    </message>
    <message>
        <source>右边的下一个峰。</source>
        <translation>The next peak to the right.</translation>
    </message>
    <message>
        <source>相位零点</source>
        <translation>Phase zero</translation>
    </message>
    <message>
        <source>频段内相位过零的频率（谐振）。</source>
        <translation>The frequency where the phase crosses zero within the band (resonance).</translation>
    </message>
    <message>
        <source>当前标记处 |Z| 的峰或谷两侧的 −3 dB 点及其 Q。</source>
        <translation>The −3 dB points either side of the |Z| peak or dip at the active marker, and their Q.</translation>
    </message>
    <message>
        <source>Δ相位</source>
        <translation>ΔPhase</translation>
    </message>
    <message>
        <source>比值</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source> 参考</source>
        <translation> ref</translation>
    </message>
    <message>
        <source>搜索频段：%1 – %2（按住 Shift 单击图取消）</source>
        <translation>Search band: %1 – %2 (Shift-click the plot to clear it)</translation>
    </message>
    <message>
        <source>搜索频段：整个扫描（按住 Shift 在图上拖动选择）</source>
        <translation>Search band: the whole sweep (Shift-drag on the plot to choose one)</translation>
    </message>
    <message>
        <source>频段内没有可用的点</source>
        <translation>No usable point within the band</translation>
    </message>
    <message>
        <source>左边没有峰</source>
        <translation>No peak to the left</translation>
    </message>
    <message>
        <source>右边没有峰</source>
        <translation>No peak to the right</translation>
    </message>
    <message>
        <source>频段内相位不过零</source>
        <translation>The phase does not cross zero within the band</translation>
    </message>
    <message>
        <source>|Z| 在%1两侧没有都到达 −3 dB</source>
        <translation>|Z| does not reach −3 dB on both sides of the %1</translation>
    </message>
    <message>
        <source>峰</source>
        <translation>peak</translation>
    </message>
    <message>
        <source>谷</source>
        <translation>dip</translation>
    </message>
    <message>
        <source>−3 dB：%1 – %2，带宽 %3，中心 %4，Q = %5</source>
        <translation>−3 dB: %1 – %2, bandwidth %3, centre %4, Q = %5</translation>
    </message>
    <message>
        <source>打开曲线</source>
        <translation>Open Trace</translation>
    </message>
    <message>
        <source>测量文件 (*.s1p *.csv *.json *.jsonl)</source>
        <translation>Measurement files (*.s1p *.csv *.json *.jsonl)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>文件中有 %1 次扫描，打开第几次（1–%1）？</source>
        <translation>The file holds %1 sweeps; which one to open (1–%1)?</translation>
    </message>
    <message>
        <source>请输入 1 到 %1 之间的整数。</source>
        <translation>Enter a whole number from 1 to %1.</translation>
    </message>
    <message>
        <source>尚无完整的测量</source>
        <translation>No complete measurement yet</translation>
    </message>
    <message>
        <source>尚无完整的测量：测量一次后这里显示光标处和整条曲线的分析。</source>
        <translation>No complete measurement yet: after a measurement this shows the analysis at the cursor and of the whole curve.</translation>
    </message>
    <message>
        <source>串联 </source>
        <translation>Series </translation>
    </message>
    <message>
        <source>并联 </source>
        <translation>Parallel </translation>
    </message>
    <message>
        <source>未设参考曲线（工具菜单：设为参考曲线）</source>
        <translation>No reference curve set (Tools menu: Set as Reference Curve)</translation>
    </message>
    <message>
        <source>参考曲线的频率与本次测量不同，不作比较</source>
        <translation>The reference curve&apos;s frequencies differ from this measurement&apos;s; no comparison</translation>
    </message>
    <message>
        <source>已存曲线</source>
        <translation>Stored trace</translation>
    </message>
    <message>
        <source>当前测量</source>
        <translation>Live measurement</translation>
    </message>
    <message>
        <source>当前测量，%1</source>
        <translation>Live measurement, %1</translation>
    </message>
    <message>
        <source>拟合：%1</source>
        <translation>Fit: %1</translation>
    </message>
    <message>
        <source>保存报告</source>
        <translation>Save Report</translation>
    </message>
    <message>
        <source>报告.pdf</source>
        <translation>report.pdf</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>无法写入报告 %1：%2</source>
        <translation>Cannot write the report %1: %2</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>PNG 图像 (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>SVG 图像 (*.svg)</source>
        <translation>SVG images (*.svg)</translation>
    </message>
    <message>
        <source>曲线.png</source>
        <translation>traces.png</translation>
    </message>
    <message>
        <source>无法写入图片 %1：%2</source>
        <translation>Cannot write the picture %1: %2</translation>
    </message>
    <message>
        <source>参考曲线</source>
        <translation>Reference curve</translation>
    </message>
</context>
<context>
    <name>na::ui::ColourDialog</name>
    <message>
        <source>颜色设置</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>方格</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>阻抗水平线</source>
        <translation>|Z| zero</translation>
    </message>
    <message>
        <source>阻抗线</source>
        <translation>|Z| line</translation>
    </message>
    <message>
        <source>指针线</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>相位水平线</source>
        <translation>Phase zero</translation>
    </message>
    <message>
        <source>相位线</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>na::ui::DeviceDialog</name>
    <message>
        <source>串口设备</source>
        <translation>Serial Devices</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>制造商</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>USB 厂商:产品</source>
        <translation>USB vendor:product</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>COM%1：</source>
        <translation>COM%1:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>没有找到串口设备。</source>
        <translation>No serial device found.</translation>
    </message>
    <message numerus="yes">
        <source>找到 %n 个串口设备。</source>
        <translation>
            <numerusform>%n serial device found.</numerusform>
            <numerusform>%n serial devices found.</numerusform>
        </translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
</context>
<context>
    <name>na::ui::DiscoveryWindow</name>
    <message>
        <source>无效的串口号！<byte value="xd"/>
错误代码：8002<byte value="xd"/>
错误原因：你的人品有问题。</source>
        <translation>Invalid port number!<byte value="xd"/>
Error code: 8002<byte value="xd"/>
Cause: no such serial port.</translation>
    </message>
    <message>
        <source>其它错误。错误号:%1</source>
        <translation>Other error. Error number: %1</translation>
    </message>
    <message>
        <source>COM1和COM2都已经被其他设备占用！请将网络分析以连接到您的电脑后，再启动该软件</source>
        <translation>COM1 and COM2 are both in use by other devices! Connect the network analyser to your computer, then start the program again.</translation>
    </message>
    <message>
        <source>在COM1和COM2口未发现设备。

退出该程序，请按“终止”；需要重试，请按“重试”；继续运行，按“忽略”</source>
        <translation>No instrument found on COM1 or COM2.

To quit the program, press Abort; to try again, press Retry; to go on, press Ignore.</translation>
    </message>
    <message>
        <source>打开串口错误！</source>
        <translation>Cannot open the serial port!</translation>
    </message>
    <message>
        <source>未发现设备</source>
        <translation>No Instrument Found</translation>
    </message>
    <message>
        <source>正在连接</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>正在连接网络分析仪设备，请稍候……</source>
        <translation>Connecting to the analyser…</translation>
    </message>
    <message>
        <source>串口错误</source>
        <translation>Serial Port Error</translation>
    </message>
    <message>
        <source>串口状态</source>
        <translation>Serial Port Status</translation>
    </message>
</context>
<context>
    <name>na::ui::FileActions</name>
    <message>
        <source>校准文件 (*.json)</source>
        <translation>Calibration files (*.json)</translation>
    </message>
    <message>
        <source>配置文件 (*.json)</source>
        <translation>Setup files (*.json)</translation>
    </message>
    <message>
        <source>导出数据(&amp;E)...</source>
        <translation>&amp;Export Data...</translation>
    </message>
    <message>
        <source>保存校准(&amp;S)...</source>
        <translation>&amp;Save Calibration...</translation>
    </message>
    <message>
        <source>载入校准(&amp;L)...</source>
        <translation>&amp;Load Calibration...</translation>
    </message>
    <message>
        <source>记住校准(&amp;R)</source>
        <translation>&amp;Remember Calibration</translation>
    </message>
    <message>
        <source>打开配置(&amp;P)...</source>
        <translation>O&amp;pen Setup...</translation>
    </message>
    <message>
        <source>保存配置(&amp;V)...</source>
        <translation>Sa&amp;ve Setup...</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Touchstone 文件 (*.s1p)</source>
        <translation>Touchstone files (*.s1p)</translation>
    </message>
    <message>
        <source>JSON 文件 (*.json)</source>
        <translation>JSON files (*.json)</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation>Cannot write the file “%1”: %2</translation>
    </message>
    <message numerus="yes">
        <source>已载入 %n 组校准，频率已按文件设定</source>
        <translation>
            <numerusform>Loaded %n calibration; frequencies set from the file</numerusform>
            <numerusform>Loaded %n calibrations; frequencies set from the file</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已载入 %n 组校准</source>
        <translation>
            <numerusform>Loaded %n calibration</numerusform>
            <numerusform>Loaded %n calibrations</numerusform>
        </translation>
    </message>
    <message>
        <source>测量数据</source>
        <translation>measurement</translation>
    </message>
    <message>
        <source>校准.json</source>
        <translation>calibration.json</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message numerus="yes">
        <source>已打开配置 %1，载入 %n 组校准</source>
        <translation>
            <numerusform>Opened setup %1, loaded %n calibration</numerusform>
            <numerusform>Opened setup %1, loaded %n calibrations</numerusform>
        </translation>
    </message>
    <message>
        <source>已打开配置 %1</source>
        <translation>Opened setup %1</translation>
    </message>
    <message>
        <source>已保存配置 %1</source>
        <translation>Saved setup %1</translation>
    </message>
    <message>
        <source>配置.json</source>
        <translation>setup.json</translation>
    </message>
    <message>
        <source>保存文件时发生错误</source>
        <translation>An error occurred while saving the file</translation>
    </message>
</context>
<context>
    <name>na::ui::MainWindow</name>
    <message>
        <source>网络分析仪 —— 阻抗分析与谐振测量</source>
        <translation>Network Analyser — Impedance Analysis and Resonance Measurement</translation>
    </message>
    <message>
        <source>屏幕太小，窗口无法完整显示</source>
        <translation>The screen is too small to show the whole window</translation>
    </message>
    <message>
        <source>网络分析仪——开路补偿</source>
        <translation>Network Analyser — Open Compensation</translation>
    </message>
    <message>
        <source>请让夹具开路，不接任何元件，然后按下确定键开始测量开路。<byte value="xd"/>
如果取消本次开路补偿，请按取消。</source>
        <translation>Leave the fixture open, with no component connected, then press OK to measure the open circuit.<byte value="xd"/>
To cancel this open compensation, press Cancel.</translation>
    </message>
    <message>
        <source>该量程还未校准。请先校准，再做开路补偿。</source>
        <translation>This range is not calibrated yet. Calibrate it first, then do the open compensation.</translation>
    </message>
    <message>
        <source>平均 %1/%2</source>
        <translation>Averaging %1/%2</translation>
    </message>
    <message>
        <source>平均次数未能保存，本次运行有效：%1 不可写。</source>
        <translation>The averaging could not be saved and holds for this run only: %1 is not writable.</translation>
    </message>
    <message>
        <source>开路补偿已存储</source>
        <translation>Open compensation stored</translation>
    </message>
    <message numerus="yes">
        <source>开路补偿已存储，%n 个点超出量程，不作补偿</source>
        <translation>
            <numerusform>Open compensation stored; %n point beyond the range is not compensated</numerusform>
            <numerusform>Open compensation stored; %n points beyond the range are not compensated</numerusform>
        </translation>
    </message>
    <message>
        <source>开路补偿已清除</source>
        <translation>Open compensation cleared</translation>
    </message>
</context>
<context>
    <name>na::ui::OptionsDialog</name>
    <message>
        <source>网络分析仪选项</source>
        <translation>Network Analyser Options</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>选择您喜欢的颜色</source>
        <translation>Choose the colours you like</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>为程序选择一个合适的并口</source>
        <translation>Choose a port for the program</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>窗口设置</source>
        <translation>Window settings</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>其它设置</source>
        <translation>Other settings</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>方格线</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>阻抗零点线</source>
        <translation>|Z| zero</translation>
    </message>
    <message>
        <source>阻抗波形线</source>
        <translation>|Z| curve</translation>
    </message>
    <message>
        <source>指针线</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>相位零点线</source>
        <translation>Phase zero</translation>
    </message>
    <message>
        <source>相位波形线</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>并口选择</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>总在最前面</source>
        <translation>Keep on top</translation>
    </message>
    <message>
        <source>启动时自动连接</source>
        <translation>Connect at start</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>下次启动时生效</source>
        <translation>From the next start</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>na::ui::ParameterEntry</name>
    <message>
        <source>数值太大。</source>
        <translation>The value is too large.</translation>
    </message>
    <message>
        <source>数值太小。</source>
        <translation>The value is too small.</translation>
    </message>
</context>
<context>
    <name>na::ui::PlotSnapshot</name>
    <message>
        <source>保存文件时发生错误：“%1”</source>
        <translation>An error occurred while saving the file “%1”</translation>
    </message>
    <message>
        <source>保存文件时发生错误：“%1”（%2）</source>
        <translation>An error occurred while saving the file “%1” (%2)</translation>
    </message>
    <message>
        <source>位图(*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>PNG 图像(*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>波形图</source>
        <translation>plot</translation>
    </message>
</context>
<context>
    <name>na::ui::PortMenu</name>
    <message>
        <source>COM1口已经被其它设备占用！只能用COM2口。</source>
        <translation>COM1 is in use by another device! Only COM2 can be used.</translation>
    </message>
    <message>
        <source>COM2口已被其它设备占用！只能用COM1口。</source>
        <translation>COM2 is in use by another device! Only COM1 can be used.</translation>
    </message>
    <message>
        <source>打开串口遇到一个错误。 </source>
        <translation>An error occurred opening the serial port. </translation>
    </message>
    <message>
        <source>打开串口遇到一个错误。</source>
        <translation>An error occurred opening the serial port.</translation>
    </message>
    <message>
        <source>打开串口遇到一个错误！  </source>
        <translation>An error occurred opening the serial port!  </translation>
    </message>
    <message>
        <source>打开串口遇到一个错误</source>
        <translation>An error occurred opening the serial port</translation>
    </message>
    <message>
        <source>      设备已连接 

当前通信端口：COM%1</source>
        <translation>      Device connected 

Port in use: COM%1</translation>
    </message>
    <message>
        <source>网络分析仪连接状态</source>
        <translation>Network Analyser Connection Status</translation>
    </message>
    <message>
        <source>设备已连接在COM%1口</source>
        <translation>Device connected on COM%1</translation>
    </message>
    <message>
        <source>在COM%1口未发现设备</source>
        <translation>No device found on COM%1</translation>
    </message>
    <message>
        <source>设备连接状态</source>
        <translation>Device connection status</translation>
    </message>
    <message>
        <source>串口错误</source>
        <translation>Serial Port Error</translation>
    </message>
    <message>
        <source>串口状态</source>
        <translation>Serial Port Status</translation>
    </message>
</context>
<context>
    <name>na::ui::StandardsDialog</name>
    <message>
        <source>标准电阻</source>
        <translation>Standard Resistors</translation>
    </message>
    <message>
        <source>每个量程所用标准电阻的实际值。新的校准按此值进行；
已做的校准保留校准时的值。</source>
        <translation>The actual value of each range&apos;s standard resistor. New calibrations use it;
calibrations already made keep the value they were made with.</translation>
    </message>
    <message>
        <source>标称值 %1 Ω，可填 %2 到 %3 Ω。</source>
        <translation>Nominal %1 Ω; %2 to %3 Ω accepted.</translation>
    </message>
    <message>
        <source>%1：</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>Ω（%1 到 %2）</source>
        <translation>Ω (%1 to %2)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>na::ui::StatusBarPresenter</name>
    <message>
        <source>连接状态</source>
        <translation>Connection status</translation>
    </message>
    <message>
        <source>设备连接状态</source>
        <translation>Device connection status</translation>
    </message>
    <message>
        <source>系统温度</source>
        <translation>System temperature</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>System time</translation>
    </message>
</context>
<context>
    <name>na::ui::SupportWindow</name>
    <message>
        <source>技术支持</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>技术或使用问题请发邮件至：
%1
或到网页上留言：
%2</source>
        <translation>Questions? Send e-mail to:
%1
or write on the web page:
%2</translation>
    </message>
</context>
<context>
    <name>na::ui::SweepFlow</name>
    <message>
        <source>网络分析仪——量程未校准</source>
        <translation>Network Analyser — Range Not Calibrated</translation>
    </message>
    <message>
        <source>该量程还未校准，是否进行校准？<byte value="xd"/>
要校准请按“确定”，继续分析请按“取消”。</source>
        <translation>This range is not calibrated yet. Calibrate it?<byte value="xd"/>
To calibrate, press OK; to sweep anyway, press Cancel.</translation>
    </message>
    <message>
        <source>网络分析仪——确认标准电阻是否连接</source>
        <translation>Network Analyser — Is the Standard Resistor Connected?</translation>
    </message>
    <message>
        <source>请接上%1标准电阻，然后按下确定键开始校准。<byte value="xd"/>
如果取消本次校准，请按取消。</source>
        <translation>Connect the %1 standard resistor, then press OK to calibrate.<byte value="xd"/>
To cancel this calibration, press Cancel.</translation>
    </message>
    <message>
        <source>设备已断开</source>
        <translation>Device disconnected</translation>
    </message>
    <message>
        <source>数值太大。</source>
        <translation>The value is too large.</translation>
    </message>
</context>
<context>
    <name>na::ui::TestResultsWindow</name>
    <message>
        <source>阻抗模值</source>
        <translation>Impedance</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>电阻</source>
        <translation>Resistance</translation>
    </message>
    <message>
        <source>电抗</source>
        <translation>Reactance</translation>
    </message>
    <message>
        <source>电感</source>
        <translation>Inductance</translation>
    </message>
    <message>
        <source>电容</source>
        <translation>Capacitance</translation>
    </message>
    <message>
        <source>品质因数</source>
        <translation>Quality factor</translation>
    </message>
    <message>
        <source>损耗因数</source>
        <translation>Dissipation factor</translation>
    </message>
    <message>
        <source>没有测量点</source>
        <translation>no points measured</translation>
    </message>
    <message>
        <source>不在扫频范围内</source>
        <translation>outside the sweep</translation>
    </message>
    <message>
        <source>无有效值</source>
        <translation>no valid value</translation>
    </message>
    <message>
        <source>%1（%2 处）</source>
        <translation>%1 (at %2)</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>PASS</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>FAIL</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>INVALID</translation>
    </message>
    <message>
        <source>未设定限值</source>
        <translation>No limits set</translation>
    </message>
    <message>
        <source>等待测量</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>正在测量</source>
        <translation>Measuring</translation>
    </message>
    <message>
        <source>无结果</source>
        <translation>No result</translation>
    </message>
    <message>
        <source>测试结果</source>
        <translation>Test Results</translation>
    </message>
    <message>
        <source>计数</source>
        <translation>Counts</translation>
    </message>
    <message>
        <source>清零</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>把计数清零。</source>
        <translation>Set the counts back to zero.</translation>
    </message>
    <message>
        <source>限值</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Bounds</translation>
    </message>
    <message>
        <source>测得值</source>
        <translation>Measured</translation>
    </message>
    <message>
        <source>限值在配置文件中设定。</source>
        <translation>Limits are set in the setup file.</translation>
    </message>
    <message>
        <source>请用“文件 → 打开配置”载入带限值的配置文件</source>
        <translation>Load a setup file with limits through File → Open Setup</translation>
    </message>
    <message>
        <source>请换一个量程再测</source>
        <translation>Choose another range and measure again</translation>
    </message>
    <message>
        <source>不在任何档内</source>
        <translation>In no bin</translation>
    </message>
    <message>
        <source>第 %1 档</source>
        <translation>Bin %1</translation>
    </message>
    <message>
        <source>本次测量已取消或失败</source>
        <translation>This measurement was cancelled or failed</translation>
    </message>
    <message>
        <source>已测 %1</source>
        <translation>Tested %1</translation>
    </message>
    <message>
        <source>合格 %1</source>
        <translation>Passed %1</translation>
    </message>
    <message>
        <source>不合格 %1</source>
        <translation>Failed %1</translation>
    </message>
    <message>
        <source>无效 %1</source>
        <translation>Invalid %1</translation>
    </message>
    <message>
        <source>第 %1 档 %2</source>
        <translation>Bin %1: %2</translation>
    </message>
    <message>
        <source>档外 %1</source>
        <translation>Outside bins: %1</translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <comment>between the bins&apos; counts</comment>
        <translation>   </translation>
    </message>
    <message>
        <source>第 %1 档 ± %2%</source>
        <translation>bin %1 ± %2%</translation>
    </message>
    <message>
        <source>分档：%1 处 %2，标称 %3；%4</source>
        <translation>Bins: %2 at %1, nominal %3; %4</translation>
    </message>
    <message>
        <source>，</source>
        <comment>between the bins&apos; tolerances</comment>
        <translation>, </translation>
    </message>
</context>
</TS>
