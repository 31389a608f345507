<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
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
        <source>%1: name the source as %2</source>
        <translation>%1：数据源应写作 %2</translation>
    </message>
    <message>
        <source>gpsd at %1:%2</source>
        <translation>gpsd（%1:%2）</translation>
    </message>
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
        <source>cannot listen on %1: give the local address as digits</source>
        <translation>无法在 %1 上接收：本机地址请写成数字</translation>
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
