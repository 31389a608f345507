<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>NtripClient</name>
    <message>
        <source>%1: name the caster as ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT</source>
        <translation>%1：请按 ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT 写出播发站</translation>
    </message>
    <message>
        <source>%1: the caster&apos;s host is missing: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT</source>
        <translation>%1：缺少播发站的主机：ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT</translation>
    </message>
    <message>
        <source>%1: the caster&apos;s host is no host name or address</source>
        <translation>%1：播发站的主机不是主机名或地址</translation>
    </message>
    <message>
        <source>%1: the port must be a number from 1 to 65535</source>
        <translation>%1：端口须为 1 到 65535 的数</translation>
    </message>
    <message>
        <source>%1: a mountpoint is one name, without &apos;/&apos;, &apos;?&apos;, &apos;#&apos;, spaces or control characters</source>
        <translation>%1：挂载点是一个名字，不含“/”、“?”、“#”、空格或控制字符</translation>
    </message>
    <message>
        <source>%1: the caster ended the stream</source>
        <translation>%1：播发站结束了数据流</translation>
    </message>
    <message>
        <source>%1: the caster closed the connection</source>
        <translation>%1：播发站关闭了连接</translation>
    </message>
    <message>
        <source>%1: the caster closed the connection without answering (a caster of NTRIP 1 alone may do so to an NTRIP 2 request)</source>
        <translation>%1：播发站未应答即关闭了连接（只支持 NTRIP 1 的播发站可能这样回应 NTRIP 2 请求）</translation>
    </message>
    <message>
        <source>%1: the caster closed the connection without answering</source>
        <translation>%1：播发站未应答即关闭了连接</translation>
    </message>
    <message>
        <source>cannot connect to %1: connection refused</source>
        <translation>无法连接 %1：连接被拒绝</translation>
    </message>
    <message>
        <source>cannot connect to %1: host not found</source>
        <translation>无法连接 %1：找不到主机</translation>
    </message>
    <message>
        <source>cannot connect to %1: %2</source>
        <translation>无法连接 %1：%2</translation>
    </message>
    <message>
        <source>%1: the connection failed: %2</source>
        <translation>%1：连接失败：%2</translation>
    </message>
    <message>
        <source>cannot connect to %1: no answer within %2 s</source>
        <translation>无法连接 %1：%2 秒内无应答</translation>
    </message>
    <message>
        <source>%1: the caster did not answer within %2 s</source>
        <translation>%1：播发站 %2 秒内无应答</translation>
    </message>
    <message>
        <source>%1: no data from the caster for %2 s</source>
        <translation>%1：播发站 %2 秒没有数据</translation>
    </message>
    <message>
        <source>%1: the answer is not NTRIP: &quot;%2&quot;</source>
        <translation>%1：应答不是 NTRIP：“%2”</translation>
    </message>
    <message>
        <source>%1: the caster&apos;s answer has a header longer than %2 KiB</source>
        <translation>%1：播发站应答的头部超过 %2 KiB</translation>
    </message>
    <message>
        <source>%1: the caster&apos;s stream has a malformed chunk: &quot;%2&quot;</source>
        <translation>%1：播发站的数据流中有格式错误的分块：“%2”</translation>
    </message>
    <message>
        <source>%1: name the mountpoint: ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT</source>
        <translation>%1：请写出挂载点：ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNTPOINT</translation>
    </message>
    <message>
        <source>%1: the caster has no mountpoint %2 (it answered with its sourcetable)</source>
        <translation>%1：播发站没有挂载点 %2（它以源列表作答）</translation>
    </message>
    <message>
        <source>%1: the caster has no mountpoint %2 (%3)</source>
        <translation>%1：播发站没有挂载点 %2（%3）</translation>
    </message>
    <message>
        <source>%1: the caster wants a user name and password (%2)</source>
        <translation>%1：播发站要求用户名和密码（%2）</translation>
    </message>
    <message>
        <source>%1: the caster refused the user name or password (%2)</source>
        <translation>%1：播发站拒绝了用户名或密码（%2）</translation>
    </message>
    <message>
        <source>%1: the caster answered &quot;%2&quot;</source>
        <translation>%1：播发站应答“%2”</translation>
    </message>
    <message>
        <source>%1: the caster answered with a stream, not its sourcetable</source>
        <translation>%1：播发站以数据流作答，而非源列表</translation>
    </message>
    <message>
        <source>%1: the sourcetable is longer than %2 MiB</source>
        <translation>%1：源列表超过 %2 MiB</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>No such file or directory</source>
        <translation>文件或目录不存在</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许的操作</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>是一个目录</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>不是目录</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>设备上没有空间</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>设备或资源忙</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>没有该设备或地址</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>没有该设备</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>系统中打开的文件过多</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>管道已断开</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>符号链接层数过多</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>文本文件忙</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>无法分配内存</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>无效的参数</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>资源暂时不可用</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>连接被拒绝</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>连接被对方重置</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>没有到主机的路由</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>网络不可达</translation>
    </message>
    <message>
        <source>Address already in use</source>
        <translation>地址已被使用</translation>
    </message>
    <message>
        <source>system error %1</source>
        <translation>系统错误 %1</translation>
    </message>
</context>
<context>
    <name>TComm</name>
    <message>
        <source>The serial port cannot use %1 baud</source>
        <translation>串口不能使用 %1 波特</translation>
    </message>
    <message>
        <source>The serial port cannot use %1 data bits</source>
        <translation>串口不能使用 %1 个数据位</translation>
    </message>
    <message>
        <source>The serial port cannot use no parity</source>
        <translation>串口不能不用校验</translation>
    </message>
    <message>
        <source>The serial port cannot use odd parity</source>
        <translation>串口不能使用奇校验</translation>
    </message>
    <message>
        <source>The serial port cannot use even parity</source>
        <translation>串口不能使用偶校验</translation>
    </message>
    <message>
        <source>The serial port cannot use mark parity</source>
        <translation>串口不能使用标记校验</translation>
    </message>
    <message>
        <source>The serial port cannot use space parity</source>
        <translation>串口不能使用空格校验</translation>
    </message>
    <message>
        <source>The serial port cannot use the parity %1</source>
        <translation>串口不能使用校验位 %1</translation>
    </message>
    <message>
        <source>The serial port cannot use 1 stop bit</source>
        <translation>串口不能使用 1 个停止位</translation>
    </message>
    <message>
        <source>The serial port cannot use %1 stop bits</source>
        <translation>串口不能使用 %1 个停止位</translation>
    </message>
    <message>
        <source>The serial port cannot use %1 flow control</source>
        <translation>串口不能使用 %1 流控制</translation>
    </message>
    <message>
        <source>The serial port cannot use these line settings</source>
        <translation>串口不能使用这些线路设置</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>连接被拒绝</translation>
    </message>
    <message>
        <source>host not found</source>
        <translation>找不到主机</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>没有应答</translation>
    </message>
    <message>
        <source>address in use</source>
        <translation>地址已被占用</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>not a local address</source>
        <translation>不是本机地址</translation>
    </message>
    <message>
        <source>cannot connect to %1: %2</source>
        <translation>无法连接 %1：%2</translation>
    </message>
    <message>
        <source>cannot listen on %1: %2</source>
        <translation>无法在 %1 上接收：%2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>%1 holds no sentences</source>
        <translation>%1 中没有语句</translation>
    </message>
    <message>
        <source>the port is not open: nothing was sent</source>
        <translation>端口未打开：未发送任何数据</translation>
    </message>
    <message>
        <source>this source cannot send to the receiver</source>
        <translation>此数据源不能向接收机发送数据</translation>
    </message>
    <message>
        <source>%1: name the source as %2</source>
        <translation>%1：请按 %2 写出数据源</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no host and port</source>
        <translation>“%1”不是主机和端口</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port number</source>
        <translation>“%1”不是端口号</translation>
    </message>
    <message>
        <source>port %1 is out of range (1–65535)</source>
        <translation>端口 %1 超出范围（1–65535）</translation>
    </message>
    <message>
        <source>no port</source>
        <translation>缺少端口</translation>
    </message>
    <message>
        <source>no host</source>
        <translation>缺少主机</translation>
    </message>
    <message>
        <source>no path</source>
        <translation>缺少路径</translation>
    </message>
    <message>
        <source>no device after &apos;/&apos;</source>
        <translation>“/”后缺少设备</translation>
    </message>
    <message>
        <source>give the local address as digits or localhost</source>
        <translation>请以数字或 localhost 写出本机地址</translation>
    </message>
    <message>
        <source>this port is open for reading only: nothing was sent</source>
        <translation>此端口只读打开：未发送任何数据</translation>
    </message>
    <message>
        <source>the line does not take the bytes</source>
        <translation>串口不接收这些字节</translation>
    </message>
    <message>
        <source>cannot send to the receiver: %1</source>
        <translation>无法向接收机发送：%1</translation>
    </message>
    <message>
        <source>gpsd at %1:%2</source>
        <translation>%1:%2 上的 gpsd</translation>
    </message>
    <message>
        <source>%1 serves %2 devices: name one, as %3</source>
        <translation>%1 提供 %2 个设备：请指明其一，如 %3</translation>
    </message>
</context>
<context>
    <name>TRecorder</name>
    <message>
        <source>Recording to %1 stopped: %2</source>
        <translation>记录到 %1 已停止：%2</translation>
    </message>
    <message>
        <source>Cannot record to %1: %2</source>
        <translation>无法记录到 %1：%2</translation>
    </message>
    <message>
        <source>the disk does not keep up with the receiver</source>
        <translation>磁盘跟不上接收机</translation>
    </message>
</context>
</TS>
