<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>DetailsPaint</name>
    <message>
        <source>信噪比 dB-Hz</source>
        <translation>SNR dB-Hz</translation>
    </message>
    <message>
        <source>未跟踪</source>
        <translation>not tracked</translation>
    </message>
</context>
<context>
    <name>ReceiverPanel</name>
    <message>
        <source>北</source>
        <translation>N</translation>
    </message>
</context>
<context>
    <name>ReceiverWords</name>
    <message>
        <source>校验错</source>
        <translation>bad checksum</translation>
    </message>
    <message>
        <source>过长</source>
        <translation>too long</translation>
    </message>
    <message>
        <source>非法字符</source>
        <translation>bad character</translation>
    </message>
    <message>
        <source>格式不符</source>
        <translation>bad layout</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>serial port</translation>
    </message>
</context>
<context>
    <name>RestartTexts</name>
    <message>
        <source>热启动</source>
        <translation>Hot start</translation>
    </message>
    <message>
        <source>温启动</source>
        <translation>Warm start</translation>
    </message>
    <message>
        <source>冷启动</source>
        <translation>Cold start</translation>
    </message>
    <message>
        <source>出厂启动</source>
        <translation>Factory start</translation>
    </message>
    <message>
        <source>，固件 %1</source>
        <translation>, firmware %1</translation>
    </message>
    <message>
        <source>已选：%1（识别为 %2）</source>
        <translation>Chosen: %1 (recognised as %2)</translation>
    </message>
    <message>
        <source>已选：%1</source>
        <translation>Chosen: %1</translation>
    </message>
    <message>
        <source>已识别：%1</source>
        <translation>Recognised: %1</translation>
    </message>
    <message>
        <source>未识别接收机类型，请在下面选择</source>
        <translation>Receiver family not recognised: choose one below</translation>
    </message>
    <message>
        <source>%1（在菜单中选定）</source>
        <translation>%1 (chosen in the menu)</translation>
    </message>
    <message>
        <source>%1（由接收机发出的语句识别）</source>
        <translation>%1 (recognised from the receiver&apos;s sentences)</translation>
    </message>
    <message>
        <source>接收机类型：%1
命令：%2

命令在接收机下一次输出间隙发出；首次定位时间从命令发出时算起。</source>
        <translation>Receiver family: %1
Command: %2

The command goes out in the receiver&apos;s next pause between outputs; time to first fix counts from when it was sent.</translation>
    </message>
</context>
<context>
    <name>SourceNote</name>
    <message>
        <source>找不到该设备</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>已被其他程序占用</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>no access</translation>
    </message>
    <message>
        <source>不是串口设备</source>
        <translation>not a serial device</translation>
    </message>
    <message>
        <source>连接被拒绝</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>disconnected</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>数据源已断开，每秒重试%1</source>
        <translation>source lost, tried again every second%1</translation>
    </message>
    <message>
        <source>%1，每秒重试</source>
        <translation>%1, tried again every second</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
</context>
<context>
    <name>TDetailsCharts</name>
    <message>
        <source>最新</source>
        <translation>now</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>卫星数：用（蓝）/ 见（灰）</source>
        <translation>Satellites: used (blue) / in view (grey)</translation>
    </message>
    <message>
        <source>最强四星平均信噪比 dB-Hz</source>
        <translation>Mean SNR of the strongest four, dB-Hz</translation>
    </message>
    <message>
        <source>与平均位置的水平距离 m</source>
        <translation>Horizontal distance from the mean position, m</translation>
    </message>
</context>
<context>
    <name>TDetailsConsole</name>
    <message>
        <source>全部发送方</source>
        <translation>All talkers</translation>
    </message>
    <message>
        <source>全部类型</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>只看拒收</source>
        <translation>Refused only</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>  ← 拒收：%1</source>
        <translation>  ← refused: %1</translation>
    </message>
    <message>
        <source>找不到“%1”</source>
        <translation>“%1” not found</translation>
    </message>
    <message numerus="yes">
        <source>%n 行</source>
        <translation>
            <numerusform>%n line</numerusform>
            <numerusform>%n lines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已暂停，另到 %n 行</source>
        <translation>
            <numerusform>paused, %n more line</numerusform>
            <numerusform>paused, %n more lines</numerusform>
        </translation>
    </message>
    <message>
        <source>，</source>
        <comment>between the parts of the console&apos;s status</comment>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>TDetailsFix</name>
    <message>
        <source>无定位</source>
        <translation>no fix</translation>
    </message>
    <message>
        <source>单点定位</source>
        <translation>autonomous</translation>
    </message>
    <message>
        <source>差分定位</source>
        <translation>differential</translation>
    </message>
    <message>
        <source>PPS 定位</source>
        <translation>PPS</translation>
    </message>
    <message>
        <source>RTK 固定解</source>
        <translation>RTK fixed</translation>
    </message>
    <message>
        <source>RTK 浮点解</source>
        <translation>RTK float</translation>
    </message>
    <message>
        <source>推算（估计）</source>
        <translation>dead reckoning (estimated)</translation>
    </message>
    <message>
        <source>手动输入</source>
        <translation>manual input</translation>
    </message>
    <message>
        <source>模拟</source>
        <translation>simulated</translation>
    </message>
    <message>
        <source>未知（%1）</source>
        <translation>unknown (%1)</translation>
    </message>
    <message>
        <source>二维</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>三维</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>卫星 用/见</source>
        <translation>Satellites used/in view</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>，</source>
        <comment>between the reasons</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>UTC 日期时间</source>
        <translation>UTC date and time</translation>
    </message>
    <message>
        <source>纬度</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>经度</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>海拔（平均海面）</source>
        <translation>Altitude (mean sea level)</translation>
    </message>
    <message>
        <source>大地水准面差距</source>
        <translation>Geoid separation</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>航向</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>定位质量</source>
        <translation>Fix quality</translation>
    </message>
    <message>
        <source>定位模式</source>
        <translation>Fix mode</translation>
    </message>
    <message>
        <source>首次定位时间</source>
        <translation>Time to first fix</translation>
    </message>
    <message>
        <source>尚未定位</source>
        <translation>no fix yet</translation>
    </message>
    <message>
        <source>定位可用率</source>
        <translation>Fix availability</translation>
    </message>
    <message>
        <source>GST 纬/经/高 σ</source>
        <translation>GST lat/lon/alt σ</translation>
    </message>
    <message>
        <source>GST 误差椭圆</source>
        <translation>GST error ellipse</translation>
    </message>
    <message>
        <source>GST 伪距 RMS</source>
        <translation>GST range RMS</translation>
    </message>
    <message>
        <source>最新 TXT</source>
        <translation>Latest TXT</translation>
    </message>
    <message>
        <source>拒收语句</source>
        <translation>Refused sentences</translation>
    </message>
    <message>
        <source>%1 × %2 m，%3°</source>
        <translation>%1 × %2 m, %3°</translation>
    </message>
    <message>
        <source>%1 %（%2 个历元中 %3 个有定位）</source>
        <translation>%1 % (%3 of %2 epochs with a fix)</translation>
    </message>
    <message>
        <source>真航向</source>
        <translation>True heading</translation>
    </message>
    <message>
        <source>定位类型占比</source>
        <translation>Fix types</translation>
    </message>
</context>
<context>
    <name>TDetailsReference</name>
    <message>
        <source>未设参考点：输入纬度、经度（和海拔）后按“设为参考点”，或取本轮平均位置</source>
        <translation>No reference point: type latitude, longitude (and height) and press “Set as reference”, or take this run&apos;s mean position</translation>
    </message>
    <message>
        <source>相对参考点：尚无定位</source>
        <translation>About the reference point: no fix yet</translation>
    </message>
    <message>
        <source>相对参考点（样本 %1）</source>
        <translation>About the reference point (%1 fixes)</translation>
    </message>
    <message>
        <source>平均位置偏离 %1（东 %2，北 %3）</source>
        <translation>Mean position off by %1 (east %2, north %3)</translation>
    </message>
    <message>
        <source>垂直误差：平均 %1，RMS %2（样本 %3）</source>
        <translation>Vertical error: mean %1, RMS %2 (%3 fixes)</translation>
    </message>
    <message>
        <source>垂直误差：定位没有海拔</source>
        <translation>Vertical error: the fixes carry no height</translation>
    </message>
    <message>
        <source>垂直误差：参考点未给海拔</source>
        <translation>Vertical error: the reference point has no height</translation>
    </message>
    <message>
        <source>散点以参考点为圆心，北向上：绿圈 CEP50，橙圈 CEP95，红叉平均位置，外圈 %1</source>
        <translation>Scatter about the reference point, north up: green circle CEP50, orange circle CEP95, red cross the mean position, outer ring %1</translation>
    </message>
    <message>
        <source>与参考点的水平误差 m</source>
        <translation>Horizontal error from the reference point, m</translation>
    </message>
    <message>
        <source>度，南为负</source>
        <translation>degrees, south negative</translation>
    </message>
    <message>
        <source>度，西为负</source>
        <translation>degrees, west negative</translation>
    </message>
    <message>
        <source>米，可不填</source>
        <translation>metres, optional</translation>
    </message>
    <message>
        <source>设为参考点</source>
        <translation>Set as reference</translation>
    </message>
    <message>
        <source>取本轮平均位置</source>
        <translation>Use this run&apos;s mean</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>参考点纬度</source>
        <translation>Reference latitude</translation>
    </message>
    <message>
        <source>经度</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>海拔（平均海平面以上）</source>
        <translation>Height (above mean sea level)</translation>
    </message>
    <message>
        <source>纬度须是 -90 到 90 之间的度数</source>
        <translation>The latitude must be degrees from -90 to 90</translation>
    </message>
    <message>
        <source>经度须是 -180 到 180 之间的度数</source>
        <translation>The longitude must be degrees from -180 to 180</translation>
    </message>
    <message>
        <source>海拔须是米数，或不填</source>
        <translation>The height must be metres, or left empty</translation>
    </message>
    <message>
        <source>本轮尚无定位，没有平均位置</source>
        <translation>No fix in this run yet: there is no mean position</translation>
    </message>
</context>
<context>
    <name>TDetailsRestarts</name>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>未定位即中断</source>
        <translation>ended before a fix</translation>
    </message>
    <message>
        <source>等待定位（已 %1）</source>
        <translation>waiting for a fix (%1 so far)</translation>
    </message>
    <message>
        <source>尚未重启接收机：功能 → 重启接收机</source>
        <translation>No restart yet: Functions → Restart receiver</translation>
    </message>
    <message>
        <source>最近一次：%1（%2），%3 发送，</source>
        <translation>Latest: %1 (%2), sent at %3, </translation>
    </message>
    <message>
        <source>首次定位 %1，定位卫星 %2 颗</source>
        <translation>first fix %1, %2 satellites used</translation>
    </message>
    <message>
        <source>%1 %2 次定位：最短 %3，中位 %4，90% %5，最长 %6</source>
        <translation>%1, %2 fixes: min %3, median %4, 90% %5, max %6</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>接收机</source>
        <translation>Receiver</translation>
    </message>
    <message>
        <source>发送时间</source>
        <translation>Sent at</translation>
    </message>
    <message>
        <source>首次定位时间</source>
        <translation>Time to first fix</translation>
    </message>
    <message>
        <source>定位卫星数</source>
        <translation>Satellites used</translation>
    </message>
</context>
<context>
    <name>TDetailsSignalHistory</name>
    <message>
        <source>在卫星表或星空图中选一颗卫星，这里画出它各信号的信噪比</source>
        <translation>Pick a satellite in the table or the sky view to chart the SNR of each of its signals here</translation>
    </message>
    <message>
        <source>%1：近 10 分钟没有它的信噪比</source>
        <translation>%1: no SNR in the last 10 minutes</translation>
    </message>
    <message>
        <source>%1 信噪比 dB-Hz</source>
        <translation>%1 SNR dB-Hz</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>signal</translation>
    </message>
</context>
<context>
    <name>TDetailsSignalMap</name>
    <message>
        <source>无卫星经过</source>
        <translation>no satellite passed</translation>
    </message>
    <message>
        <source>本次定位以来各 %1° 天区的平均信噪比</source>
        <translation>Mean SNR in each %1° cell of the sky this run</translation>
    </message>
</context>
<context>
    <name>TDetailsSky</name>
    <message>
        <source>无方位：%1</source>
        <translation>No place: %1</translation>
    </message>
    <message>
        <source>实心：参与定位</source>
        <translation>Filled: used in fix</translation>
    </message>
</context>
<context>
    <name>TReceiverViews</name>
    <message>
        <source>非GP发送方</source>
        <translation>talker not GP</translation>
    </message>
    <message>
        <source>字段数不符</source>
        <translation>field count</translation>
    </message>
    <message>
        <source>不解码的类型</source>
        <translation>type not decoded</translation>
    </message>
    <message>
        <source>&apos;$&apos;被前句占去</source>
        <translation>&apos;$&apos; taken by the sentence before</translation>
    </message>
    <message>
        <source>(空)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>，</source>
        <comment>between the reasons of a row</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>本轮全部发送方拒收 %1 句：%2</source>
        <translation>Refused this run, all talkers: %1 sentences: %2</translation>
    </message>
    <message>
        <source>无数据</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>卫星数 %1，已用 %2</source>
        <translation>Satellites %1, used %2</translation>
    </message>
    <message>
        <source>%1 节  %2 km/h</source>
        <translation>%1 kn  %2 km/h</translation>
    </message>
    <message>
        <source>航向 %1°</source>
        <translation>Course %1°</translation>
    </message>
    <message>
        <source>航向 —</source>
        <translation>Course —</translation>
    </message>
    <message>
        <source>定位精度：尚无定位</source>
        <translation>Accuracy: no fix yet</translation>
    </message>
    <message>
        <source>定位精度：样本 %1</source>
        <translation>Accuracy: %1 samples</translation>
    </message>
    <message>
        <source>高程标准差 %1</source>
        <translation>Altitude σ %1</translation>
    </message>
    <message>
        <source>高程 %1 ~ %2 m</source>
        <translation>Altitude %1 to %2 m</translation>
    </message>
    <message>
        <source>外圈半径 %1</source>
        <translation>Outer ring %1</translation>
    </message>
    <message>
        <source>CEP 取最近 %1 个</source>
        <translation>CEP of the latest %1</translation>
    </message>
    <message>
        <source>语句统计（近 10 秒）：%1 字节/秒，校验错 %2</source>
        <translation>Sentences (last 10 s): %1 bytes/s, %2 bad checksums</translation>
    </message>
    <message>
        <source>等待%1 的数据</source>
        <translation>Waiting for data from %1</translation>
    </message>
    <message>
        <source>3 秒以上收到的数据中没有 &apos;$&apos;：波特率可能不对，各视图为旧数据</source>
        <translation>No &apos;$&apos; in 3 s of data or more: the rate may be wrong; the views show old data</translation>
    </message>
    <message>
        <source>%1 已 3 秒以上没有收到任何数据，各视图为旧数据</source>
        <translation>Nothing from %1 for 3 s or more; the views show old data</translation>
    </message>
    <message>
        <source>%1 未打开</source>
        <translation>%1 is not open</translation>
    </message>
    <message>
        <source>%1 未打开：%2</source>
        <translation>%1 is not open: %2</translation>
    </message>
    <message>
        <source>窗口处理不及，已丢弃 %1 字节</source>
        <translation>The window fell behind: %1 bytes dropped</translation>
    </message>
    <message>
        <source>最后解码的 GGA：%1 秒前</source>
        <translation>Last GGA decoded: %1 s ago</translation>
    </message>
    <message>
        <source>最后解码的 GGA：无</source>
        <translation>Last GGA decoded: none</translation>
    </message>
    <message>
        <source>接收机以 %1 发送：经纬度、海拔、时间和星空图只读 GP 语句</source>
        <translation>Talkers %1: the labels and the sky plot read GP only</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the talkers</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>语句	到达	解码	未解码原因</source>
        <translation>Type	Seen	Read	Not read because</translation>
    </message>
    <message>
        <source>…另有 %1 种语句</source>
        <translation>… %1 more types</translation>
    </message>
    <message>
        <source>高程标准差 —</source>
        <translation>Altitude σ —</translation>
    </message>
    <message>
        <source>高程 —</source>
        <translation>Altitude —</translation>
    </message>
</context>
<context>
    <name>TSatelliteTableModel</name>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>仰角°</source>
        <translation>Elev.°</translation>
    </message>
    <message>
        <source>方位°</source>
        <translation>Azim.°</translation>
    </message>
    <message>
        <source>信噪比</source>
        <translation>SNR</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>在视 s</source>
        <translation>In view s</translation>
    </message>
</context>
<context>
    <name>TfrmDetails</name>
    <message>
        <source>卫星详情</source>
        <translation>Satellite details</translation>
    </message>
    <message>
        <source>历史曲线</source>
        <translation>History</translation>
    </message>
    <message>
        <source>卫星信噪比</source>
        <translation>Satellite SNR</translation>
    </message>
    <message>
        <source>原始数据</source>
        <translation>Raw data</translation>
    </message>
    <message>
        <source>尚未收到数据</source>
        <translation>No data received yet</translation>
    </message>
    <message>
        <source>已 %1 秒未收到数据，以下为最后收到的数值</source>
        <translation>Nothing received for %1 s; the figures below are the last received</translation>
    </message>
    <message>
        <source>重启记录</source>
        <translation>Restarts</translation>
    </message>
    <message>
        <source>参考点精度</source>
        <translation>Reference point</translation>
    </message>
</context>
<context>
    <name>TfrmGPS</name>
    <message>
        <source>GPS配置</source>
        <translation>GPS Settings</translation>
    </message>
    <message>
        <source>串口：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>速率：</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>数据位：</source>
        <translation>Bits:</translation>
    </message>
    <message>
        <source>校验位：</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>停止位：</source>
        <translation>Stop:</translation>
    </message>
    <message>
        <source>流控制：</source>
        <translation>Flow:</translation>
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
    <name>TfrmMain</name>
    <message>
        <source>GPS测试</source>
        <translation>GPS Test</translation>
    </message>
    <message>
        <source>经度：</source>
        <translation>Long.:</translation>
    </message>
    <message>
        <source>纬度：</source>
        <translation>Lat.:</translation>
    </message>
    <message>
        <source>海拔：</source>
        <translation>Alt.:</translation>
    </message>
    <message>
        <source>卫星状态：</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>误差测试</source>
        <translation>Error test</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>New run</translation>
    </message>
    <message>
        <source>显示数据</source>
        <translation>Show data</translation>
    </message>
    <message>
        <source>记录数据…</source>
        <translation>Record data…</translation>
    </message>
    <message>
        <source>卫星详情</source>
        <translation>Satellite details</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>GPS参数</source>
        <translation>GPS parameters</translation>
    </message>
    <message>
        <source>记录数据</source>
        <translation>Record data</translation>
    </message>
    <message>
        <source>NMEA 记录 (*.nmea *.txt *.log)</source>
        <translation>NMEA recordings (*.nmea *.txt *.log)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>海拔 %1</source>
        <translation>altitude %1</translation>
    </message>
    <message>
        <source>UTC %1</source>
        <translation>UTC %1</translation>
    </message>
    <message>
        <source>%1 定位：%2</source>
        <translation>%1 fix: %2</translation>
    </message>
    <message>
        <source>记录到 %1：%2，%3</source>
        <translation>Recording to %1: %2, %3</translation>
    </message>
    <message>
        <source>重启接收机</source>
        <translation>Restart receiver</translation>
    </message>
    <message>
        <source>自动识别</source>
        <translation>Recognise automatically</translation>
    </message>
    <message>
        <source>接收机类型未识别：请在“重启接收机”菜单中选择</source>
        <translation>Receiver family not recognised: choose one in the “Restart receiver” menu</translation>
    </message>
    <message>
        <source>%1 接收机没有%2命令</source>
        <translation>%1 receivers have no %2 command</translation>
    </message>
    <message>
        <source>向接收机发送%1命令？</source>
        <translation>Send the %1 command to the receiver?</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
