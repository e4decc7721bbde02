object ShapesDemo: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Page.Values = (
    100.000000000000000000
    2970.000000000000000000
    100.000000000000000000
    2100.000000000000000000
    100.000000000000000000
    100.000000000000000000
    0.000000000000000000)
  Page.PaperSize = A4
  ReportTitle = 'Pens and brushes'
  Units = MM
  object PenBand: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 396
    BandType = rbTitle
    object PenTitle: TKivQRText
      Left = 0
      Top = 4
      Width = 600
      Height = 24
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -16
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'Pens: every style at 1 and 3 device pixels')
    end
    object PenHeadLine1: TKivQRText
      Left = 110
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'box + diagonals, 1 px')
    end
    object PenHeadLine3: TKivQRText
      Left = 186
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'box + diagonals, 3 px')
    end
    object PenHeadEll1: TKivQRText
      Left = 262
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'ellipse, 1 px')
    end
    object PenHeadEll3: TKivQRText
      Left = 338
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'ellipse, 3 px')
    end
    object PenHeadRect1: TKivQRText
      Left = 414
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'rectangle, 1 px')
    end
    object PenHeadRound3: TKivQRText
      Left = 490
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'rounded, 3 px')
    end
    object PenHeadQRCircle: TKivQRText
      Left = 566
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'engine circle, 1 px')
    end
    object PenHeadQRRound: TKivQRText
      Left = 642
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'engine rounded, 3 px')
    end
    object PenLabelSolid: TKivQRText
      Left = 0
      Top = 86
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'psSolid')
    end
    object Line1Solid: TKivQRLine
      Left = 110
      Top = 74
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
    end
    object Line3Solid: TKivQRLine
      Left = 186
      Top = 74
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Width = 3
    end
    object Ell1Solid: TKivQREllipse
      Left = 262
      Top = 74
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Brush.Color = 12648447
    end
    object Ell3Solid: TKivQREllipse
      Left = 338
      Top = 74
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object Rect1Solid: TKivQRRectangle
      Left = 414
      Top = 74
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Brush.Color = 12648447
    end
    object Round3Solid: TKivQRRectangle
      Left = 490
      Top = 74
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Width = 3
      Brush.Color = 12648447
      ArcXNative = 60.000000000000000000
    end
    object QRCircleSolid: TQRShape
      Left = 566
      Top = 74
      Width = 66
      Height = 38
      Shape = qrsCircle
      Pen.Color = clNavy
      Brush.Color = 12648447
    end
    object QRRoundSolid: TQRShape
      Left = 642
      Top = 74
      Width = 66
      Height = 38
      Shape = qrsRoundRect
      Pen.Color = clNavy
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object PenLabelDash: TKivQRText
      Left = 0
      Top = 132
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'psDash')
    end
    object Line1Dash: TKivQRLine
      Left = 110
      Top = 120
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDash
    end
    object Line3Dash: TKivQRLine
      Left = 186
      Top = 120
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDash
      Pen.Width = 3
    end
    object Ell1Dash: TKivQREllipse
      Left = 262
      Top = 120
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDash
      Brush.Color = 12648447
    end
    object Ell3Dash: TKivQREllipse
      Left = 338
      Top = 120
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDash
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object Rect1Dash: TKivQRRectangle
      Left = 414
      Top = 120
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDash
      Brush.Color = 12648447
    end
    object Round3Dash: TKivQRRectangle
      Left = 490
      Top = 120
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDash
      Pen.Width = 3
      Brush.Color = 12648447
      ArcXNative = 60.000000000000000000
    end
    object QRCircleDash: TQRShape
      Left = 566
      Top = 120
      Width = 66
      Height = 38
      Shape = qrsCircle
      Pen.Color = clNavy
      Pen.Style = psDash
      Brush.Color = 12648447
    end
    object QRRoundDash: TQRShape
      Left = 642
      Top = 120
      Width = 66
      Height = 38
      Shape = qrsRoundRect
      Pen.Color = clNavy
      Pen.Style = psDash
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object PenLabelDot: TKivQRText
      Left = 0
      Top = 178
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'psDot')
    end
    object Line1Dot: TKivQRLine
      Left = 110
      Top = 166
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDot
    end
    object Line3Dot: TKivQRLine
      Left = 186
      Top = 166
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDot
      Pen.Width = 3
    end
    object Ell1Dot: TKivQREllipse
      Left = 262
      Top = 166
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDot
      Brush.Color = 12648447
    end
    object Ell3Dot: TKivQREllipse
      Left = 338
      Top = 166
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDot
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object Rect1Dot: TKivQRRectangle
      Left = 414
      Top = 166
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDot
      Brush.Color = 12648447
    end
    object Round3Dot: TKivQRRectangle
      Left = 490
      Top = 166
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDot
      Pen.Width = 3
      Brush.Color = 12648447
      ArcXNative = 60.000000000000000000
    end
    object QRCircleDot: TQRShape
      Left = 566
      Top = 166
      Width = 66
      Height = 38
      Shape = qrsCircle
      Pen.Color = clNavy
      Pen.Style = psDot
      Brush.Color = 12648447
    end
    object QRRoundDot: TQRShape
      Left = 642
      Top = 166
      Width = 66
      Height = 38
      Shape = qrsRoundRect
      Pen.Color = clNavy
      Pen.Style = psDot
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object PenLabelDashDot: TKivQRText
      Left = 0
      Top = 224
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'psDashDot')
    end
    object Line1DashDot: TKivQRLine
      Left = 110
      Top = 212
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDashDot
    end
    object Line3DashDot: TKivQRLine
      Left = 186
      Top = 212
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDashDot
      Pen.Width = 3
    end
    object Ell1DashDot: TKivQREllipse
      Left = 262
      Top = 212
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDot
      Brush.Color = 12648447
    end
    object Ell3DashDot: TKivQREllipse
      Left = 338
      Top = 212
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDot
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object Rect1DashDot: TKivQRRectangle
      Left = 414
      Top = 212
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDot
      Brush.Color = 12648447
    end
    object Round3DashDot: TKivQRRectangle
      Left = 490
      Top = 212
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDot
      Pen.Width = 3
      Brush.Color = 12648447
      ArcXNative = 60.000000000000000000
    end
    object QRCircleDashDot: TQRShape
      Left = 566
      Top = 212
      Width = 66
      Height = 38
      Shape = qrsCircle
      Pen.Color = clNavy
      Pen.Style = psDashDot
      Brush.Color = 12648447
    end
    object QRRoundDashDot: TQRShape
      Left = 642
      Top = 212
      Width = 66
      Height = 38
      Shape = qrsRoundRect
      Pen.Color = clNavy
      Pen.Style = psDashDot
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object PenLabelDashDotDot: TKivQRText
      Left = 0
      Top = 270
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'psDashDotDot')
    end
    object Line1DashDotDot: TKivQRLine
      Left = 110
      Top = 258
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
    end
    object Line3DashDotDot: TKivQRLine
      Left = 186
      Top = 258
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
      Pen.Width = 3
    end
    object Ell1DashDotDot: TKivQREllipse
      Left = 262
      Top = 258
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
      Brush.Color = 12648447
    end
    object Ell3DashDotDot: TKivQREllipse
      Left = 338
      Top = 258
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object Rect1DashDotDot: TKivQRRectangle
      Left = 414
      Top = 258
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
      Brush.Color = 12648447
    end
    object Round3DashDotDot: TKivQRRectangle
      Left = 490
      Top = 258
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
      Pen.Width = 3
      Brush.Color = 12648447
      ArcXNative = 60.000000000000000000
    end
    object QRCircleDashDotDot: TQRShape
      Left = 566
      Top = 258
      Width = 66
      Height = 38
      Shape = qrsCircle
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
      Brush.Color = 12648447
    end
    object QRRoundDashDotDot: TQRShape
      Left = 642
      Top = 258
      Width = 66
      Height = 38
      Shape = qrsRoundRect
      Pen.Color = clNavy
      Pen.Style = psDashDotDot
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object PenLabelClear: TKivQRText
      Left = 0
      Top = 316
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'psClear')
    end
    object Line1Clear: TKivQRLine
      Left = 110
      Top = 304
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psClear
    end
    object Line3Clear: TKivQRLine
      Left = 186
      Top = 304
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psClear
      Pen.Width = 3
    end
    object Ell1Clear: TKivQREllipse
      Left = 262
      Top = 304
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psClear
      Brush.Color = 12648447
    end
    object Ell3Clear: TKivQREllipse
      Left = 338
      Top = 304
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psClear
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object Rect1Clear: TKivQRRectangle
      Left = 414
      Top = 304
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psClear
      Brush.Color = 12648447
    end
    object Round3Clear: TKivQRRectangle
      Left = 490
      Top = 304
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psClear
      Pen.Width = 3
      Brush.Color = 12648447
      ArcXNative = 60.000000000000000000
    end
    object QRCircleClear: TQRShape
      Left = 566
      Top = 304
      Width = 66
      Height = 38
      Shape = qrsCircle
      Pen.Color = clNavy
      Pen.Style = psClear
      Brush.Color = 12648447
    end
    object QRRoundClear: TQRShape
      Left = 642
      Top = 304
      Width = 66
      Height = 38
      Shape = qrsRoundRect
      Pen.Color = clNavy
      Pen.Style = psClear
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object PenLabelInsideFrame: TKivQRText
      Left = 0
      Top = 362
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'psInsideFrame')
    end
    object Line1InsideFrame: TKivQRLine
      Left = 110
      Top = 350
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
    end
    object Line3InsideFrame: TKivQRLine
      Left = 186
      Top = 350
      Width = 66
      Height = 38
      LineTypes = [ltLeft, ltRight, ltTop, ltBottom, ltDiagonalFalling, ltDiagonalRising]
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
      Pen.Width = 3
    end
    object Ell1InsideFrame: TKivQREllipse
      Left = 262
      Top = 350
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
      Brush.Color = 12648447
    end
    object Ell3InsideFrame: TKivQREllipse
      Left = 338
      Top = 350
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
      Pen.Width = 3
      Brush.Color = 12648447
    end
    object Rect1InsideFrame: TKivQRRectangle
      Left = 414
      Top = 350
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
      Brush.Color = 12648447
    end
    object Round3InsideFrame: TKivQRRectangle
      Left = 490
      Top = 350
      Width = 66
      Height = 38
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
      Pen.Width = 3
      Brush.Color = 12648447
      ArcXNative = 60.000000000000000000
    end
    object QRCircleInsideFrame: TQRShape
      Left = 566
      Top = 350
      Width = 66
      Height = 38
      Shape = qrsCircle
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
      Brush.Color = 12648447
    end
    object QRRoundInsideFrame: TQRShape
      Left = 642
      Top = 350
      Width = 66
      Height = 38
      Shape = qrsRoundRect
      Pen.Color = clNavy
      Pen.Style = psInsideFrame
      Pen.Width = 3
      Brush.Color = 12648447
    end
  end
  object BrushBand: TQRBand
    Left = 38
    Top = 434
    Width = 718
    Height = 442
    BandType = rbSummary
    object BrushTitle: TKivQRText
      Left = 0
      Top = 4
      Width = 600
      Height = 24
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -16
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'Brushes: every style, teal on white')
    end
    object BrushHeadEll: TKivQRText
      Left = 110
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'ellipse')
    end
    object BrushHeadRect: TKivQRText
      Left = 186
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'rectangle')
    end
    object BrushHeadRound: TKivQRText
      Left = 262
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'rounded, 4 x 2 mm')
    end
    object BrushHeadCircle: TKivQRText
      Left = 338
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'circle (symmetrical)')
    end
    object BrushHeadSquare: TKivQRText
      Left = 414
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'rounded square (symmetrical)')
    end
    object BrushHeadNoPen: TKivQRText
      Left = 490
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'rectangle, clear pen')
    end
    object BrushHeadQRRect: TKivQRText
      Left = 566
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'engine rectangle')
    end
    object BrushHeadQRCircle: TKivQRText
      Left = 642
      Top = 40
      Width = 74
      Height = 30
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'engine circle')
    end
    object BrushLabelSolid: TKivQRText
      Left = 0
      Top = 86
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsSolid')
    end
    object BrushEllSolid: TKivQREllipse
      Left = 110
      Top = 74
      Width = 66
      Height = 38
      Brush.Color = clTeal
    end
    object BrushRectSolid: TKivQRRectangle
      Left = 186
      Top = 74
      Width = 66
      Height = 38
      Brush.Color = clTeal
    end
    object BrushRoundSolid: TKivQRRectangle
      Left = 262
      Top = 74
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleSolid: TKivQREllipse
      Left = 338
      Top = 74
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
    end
    object BrushSquareSolid: TKivQRRectangle
      Left = 414
      Top = 74
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenSolid: TKivQRRectangle
      Left = 490
      Top = 74
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
    end
    object BrushQRRectSolid: TQRShape
      Left = 566
      Top = 74
      Width = 66
      Height = 38
      Brush.Color = clTeal
    end
    object BrushQRCircleSolid: TQRShape
      Left = 642
      Top = 74
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
    end
    object BrushLabelClear: TKivQRText
      Left = 0
      Top = 132
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsClear')
    end
    object BrushEllClear: TKivQREllipse
      Left = 110
      Top = 120
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsClear
    end
    object BrushRectClear: TKivQRRectangle
      Left = 186
      Top = 120
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsClear
    end
    object BrushRoundClear: TKivQRRectangle
      Left = 262
      Top = 120
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      Brush.Style = bsClear
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleClear: TKivQREllipse
      Left = 338
      Top = 120
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsClear
    end
    object BrushSquareClear: TKivQRRectangle
      Left = 414
      Top = 120
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsClear
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenClear: TKivQRRectangle
      Left = 490
      Top = 120
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
      Brush.Style = bsClear
    end
    object BrushQRRectClear: TQRShape
      Left = 566
      Top = 120
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsClear
    end
    object BrushQRCircleClear: TQRShape
      Left = 642
      Top = 120
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
      Brush.Style = bsClear
    end
    object BrushLabelHorizontal: TKivQRText
      Left = 0
      Top = 178
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsHorizontal')
    end
    object BrushEllHorizontal: TKivQREllipse
      Left = 110
      Top = 166
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
    end
    object BrushRectHorizontal: TKivQRRectangle
      Left = 186
      Top = 166
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
    end
    object BrushRoundHorizontal: TKivQRRectangle
      Left = 262
      Top = 166
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleHorizontal: TKivQREllipse
      Left = 338
      Top = 166
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
    end
    object BrushSquareHorizontal: TKivQRRectangle
      Left = 414
      Top = 166
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenHorizontal: TKivQRRectangle
      Left = 490
      Top = 166
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
    end
    object BrushQRRectHorizontal: TQRShape
      Left = 566
      Top = 166
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
    end
    object BrushQRCircleHorizontal: TQRShape
      Left = 642
      Top = 166
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
      Brush.Style = bsHorizontal
    end
    object BrushLabelVertical: TKivQRText
      Left = 0
      Top = 224
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsVertical')
    end
    object BrushEllVertical: TKivQREllipse
      Left = 110
      Top = 212
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsVertical
    end
    object BrushRectVertical: TKivQRRectangle
      Left = 186
      Top = 212
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsVertical
    end
    object BrushRoundVertical: TKivQRRectangle
      Left = 262
      Top = 212
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      Brush.Style = bsVertical
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleVertical: TKivQREllipse
      Left = 338
      Top = 212
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsVertical
    end
    object BrushSquareVertical: TKivQRRectangle
      Left = 414
      Top = 212
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsVertical
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenVertical: TKivQRRectangle
      Left = 490
      Top = 212
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
      Brush.Style = bsVertical
    end
    object BrushQRRectVertical: TQRShape
      Left = 566
      Top = 212
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsVertical
    end
    object BrushQRCircleVertical: TQRShape
      Left = 642
      Top = 212
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
      Brush.Style = bsVertical
    end
    object BrushLabelFDiagonal: TKivQRText
      Left = 0
      Top = 270
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsFDiagonal')
    end
    object BrushEllFDiagonal: TKivQREllipse
      Left = 110
      Top = 258
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
    end
    object BrushRectFDiagonal: TKivQRRectangle
      Left = 186
      Top = 258
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
    end
    object BrushRoundFDiagonal: TKivQRRectangle
      Left = 262
      Top = 258
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleFDiagonal: TKivQREllipse
      Left = 338
      Top = 258
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
    end
    object BrushSquareFDiagonal: TKivQRRectangle
      Left = 414
      Top = 258
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenFDiagonal: TKivQRRectangle
      Left = 490
      Top = 258
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
    end
    object BrushQRRectFDiagonal: TQRShape
      Left = 566
      Top = 258
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
    end
    object BrushQRCircleFDiagonal: TQRShape
      Left = 642
      Top = 258
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
      Brush.Style = bsFDiagonal
    end
    object BrushLabelBDiagonal: TKivQRText
      Left = 0
      Top = 316
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsBDiagonal')
    end
    object BrushEllBDiagonal: TKivQREllipse
      Left = 110
      Top = 304
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
    end
    object BrushRectBDiagonal: TKivQRRectangle
      Left = 186
      Top = 304
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
    end
    object BrushRoundBDiagonal: TKivQRRectangle
      Left = 262
      Top = 304
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleBDiagonal: TKivQREllipse
      Left = 338
      Top = 304
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
    end
    object BrushSquareBDiagonal: TKivQRRectangle
      Left = 414
      Top = 304
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenBDiagonal: TKivQRRectangle
      Left = 490
      Top = 304
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
    end
    object BrushQRRectBDiagonal: TQRShape
      Left = 566
      Top = 304
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
    end
    object BrushQRCircleBDiagonal: TQRShape
      Left = 642
      Top = 304
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
      Brush.Style = bsBDiagonal
    end
    object BrushLabelCross: TKivQRText
      Left = 0
      Top = 362
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsCross')
    end
    object BrushEllCross: TKivQREllipse
      Left = 110
      Top = 350
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsCross
    end
    object BrushRectCross: TKivQRRectangle
      Left = 186
      Top = 350
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsCross
    end
    object BrushRoundCross: TKivQRRectangle
      Left = 262
      Top = 350
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      Brush.Style = bsCross
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleCross: TKivQREllipse
      Left = 338
      Top = 350
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsCross
    end
    object BrushSquareCross: TKivQRRectangle
      Left = 414
      Top = 350
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsCross
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenCross: TKivQRRectangle
      Left = 490
      Top = 350
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
      Brush.Style = bsCross
    end
    object BrushQRRectCross: TQRShape
      Left = 566
      Top = 350
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsCross
    end
    object BrushQRCircleCross: TQRShape
      Left = 642
      Top = 350
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
      Brush.Style = bsCross
    end
    object BrushLabelDiagCross: TKivQRText
      Left = 0
      Top = 408
      Width = 104
      Height = 16
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      AutoSize = False
      DesignAutoMinHeight = False
      DesignAutoWidth = False
      Lines.Strings = (
        'bsDiagCross')
    end
    object BrushEllDiagCross: TKivQREllipse
      Left = 110
      Top = 396
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
    end
    object BrushRectDiagCross: TKivQRRectangle
      Left = 186
      Top = 396
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
    end
    object BrushRoundDiagCross: TKivQRRectangle
      Left = 262
      Top = 396
      Width = 66
      Height = 38
      ArcSymmetrical = False
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
      ArcXNative = 40.000000000000000000
      ArcYNative = 20.000000000000000000
    end
    object BrushCircleDiagCross: TKivQREllipse
      Left = 338
      Top = 396
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
    end
    object BrushSquareDiagCross: TKivQRRectangle
      Left = 414
      Top = 396
      Width = 66
      Height = 38
      Symmetrical = True
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
      ArcXNative = 30.000000000000000000
    end
    object BrushNoPenDiagCross: TKivQRRectangle
      Left = 490
      Top = 396
      Width = 66
      Height = 38
      Pen.Style = psClear
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
    end
    object BrushQRRectDiagCross: TQRShape
      Left = 566
      Top = 396
      Width = 66
      Height = 38
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
    end
    object BrushQRCircleDiagCross: TQRShape
      Left = 642
      Top = 396
      Width = 66
      Height = 38
      Shape = qrsCircle
      Brush.Color = clTeal
      Brush.Style = bsDiagCross
    end
  end
end
